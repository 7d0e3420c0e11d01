/*
 * Gives each test its own writable copy of the valid content fixture, in a temporary folder that
 * is removed with the object. It also has helpers that edit, overwrite or delete one file by a
 * path relative to that copy. root() is what the checker and the command receive, and sourceRoot()
 * is its content folder.
 */
#pragma once

#include "core/utils/json_reading.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace vantor::test {

// A scratch copy of the small, valid content fixture (two catalogues, three
// questions, their media), which a test may break in one place.
class ContentFixture {
public:
    ContentFixture() {
        const QString source = QStringLiteral(VANTOR_TEST_FIXTURES_DIR "/content/valid");
        copyTree(source, m_dir.path());
    }

    QString root() const { return m_dir.path(); }
    QString sourceRoot() const { return m_dir.filePath(QStringLiteral("content")); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Rewrites a JSON file of the fixture after `edit` changed it.
    void editJson(const QString& relative, const std::function<void(Json&)>& edit) const {
        QFile in(path(relative));
        // A failed ASSERT here returns only from this helper, and the calling test then fails on
        // its own checks.
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << relative.toStdString();
        // The file is rewritten whole through dump(2), so after an edit its layout follows the
        // serialiser rather than the fixture's text.
        Json value = Json::parse(in.readAll().toStdString());
        in.close();
        edit(value);
        writeText(relative, QString::fromStdString(value.dump(2)));
    }

    void writeText(const QString& relative, const QString& text) const {
        // Creating the parent folders first lets tests add files under new folders such as q10 or
        // test7.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile out(path(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }

    void remove(const QString& relative) const {
        // Asserting the result makes a mistyped path fail the test.
        ASSERT_TRUE(QFile::remove(path(relative))) << relative.toStdString();
    }

private:
    static void copyTree(const QString& from, const QString& to) {
        QDir source(from);
        QDir().mkpath(to);
        for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir()) {
                copyTree(entry.filePath(), target);
            } else {
                QFile::copy(entry.filePath(), target);
                // The copy may keep read-only permissions from the source tree, and owner read and
                // write lets the helpers change it.
                QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
        }
    }

    QTemporaryDir m_dir;
};

}  // namespace vantor::test
