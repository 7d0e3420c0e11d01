#pragma once

#include "core/utils/json_reading.h"

#include <QImage>
#include <QStringList>

namespace vantor::content {

// Draws a reading document the way a learner would meet it on paper or on a
// screen: a notice pinned on a board, an e-mail in a mail window, a text
// message on a phone, an advertisement, a letter, a newspaper column, a book
// page or a timetable.
//
// `document` is the question's layout description: an object with "type"
// (notice, sign, email, sms, advert, letter, article, editorial, essay,
// timetable, ...) and optional "title", "subtitle", "from", "to", "subject",
// "date", "source", "author", "signature", "place"; a bare text is taken as
// the type. `lines` is the passage, line by line. An unknown type is drawn as
// a notice.
QImage renderDocument(const Json& document, const QStringList& lines);

// The layout family a document type is drawn with ("notice", "email", "sms",
// "advert", "letter", "article", "essay", "timetable").
QString documentLayout(const Json& document);

}  // namespace vantor::content
