#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSettings>
#include <QVariant>

// The INI files of QSettings::IniFormat, read and written by our own code.
// Qt's writer turns every character of a text value into UTF-8 through a
// separate encoder call, which makes a store holding a multi-megabyte snapshot
// slow to save. These functions speak the same syntax and escapes, so Qt's INI
// reader reads what they write and they read what Qt writes, key for key and
// value for value; on platforms where Qt does not keep the keys' first order
// (everywhere but Windows) the written bytes are even the same as Qt's.
namespace vantor {
namespace ini {

// A QSettings format with these functions and the ".ini" extension, registered
// on first use. Keys are case-sensitive on every platform (Qt's own INI format
// folds their case on Windows; the program always uses the exact keys).
QSettings::Format settingsFormat();

// The read and write functions of that format.
bool readSettings(QIODevice& device, QSettings::SettingsMap& map);
bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map);

// One value as written after "key=", and back. Exposed for tests.
QByteArray escapedValue(const QVariant& value);
QVariant unescapedValue(QByteArrayView text);

}  // namespace ini
}  // namespace vantor
