#pragma once

#include <QString>

namespace vantor {

// The directory under which the shipped content files are found by their
// relative paths ("assets/data/test1.json"): the executable's own directory
// when it holds assets/ (an installed program), otherwise the source tree the
// program was built from (a development build).
QString contentRoot();

// Absolute path of a content file given by its relative path.
QString contentFilePath(const QString& relativePath);

}  // namespace vantor
