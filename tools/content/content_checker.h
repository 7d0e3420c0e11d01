#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <vector>

namespace vantor::content {

// One mistake of an author, located by file and, where it has one, question.
struct ContentProblem {
    QString file;      // relative to the content root (or the media path)
    QString question;  // "question 7 (lst-test1-q07)", or empty for a file-level problem
    QString message;

    // "file: question 7 (uuid): message", or "file: message".
    QString text() const;
};

struct CheckReport {
    std::vector<ContentProblem> problems;
    int papers = 0;
    int questions = 0;
    int mediaFiles = 0;

    // One closing line: what was checked and how many problems were found.
    QString summary() const;
};

// The display languages every translated text of the content must carry.
inline const char* const kContentLanguages[] = {"zh", "en", "es", "ar"};

// Reads both catalogues and every paper they name with the program's own
// readers and reports what an author got wrong: unreadable JSON, a catalogue
// entry without its paper file, duplicate uuids and question numbers, a
// question without exactly one correct option, question numbers outside the
// scoring bands, an invalid scoring object, missing translations and
// explanations per language, translations the content guard rejects, and
// media references that the program's resolver cannot turn into a file of
// the source tree. Media resolution is pointed at `sourceRoot` for the rest
// of the process, so a process checks one content tree.
QCoro::Task<CheckReport> checkContent(QString contentRoot, QString sourceRoot);

}  // namespace vantor::content
