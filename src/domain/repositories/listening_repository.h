#pragma once

#include "domain/models/listening_paper.h"
#include "domain/models/listening_tests_metadata.h"

#include <qcoro/qcorotask.h>
#include <QString>

namespace vantor {

// The only way the rest of the program reaches a module's papers. Failures
// are thrown inside the task (FileError, FormatError, StateError).
class ListeningRepository {
public:
    virtual ~ListeningRepository() = default;

    // The module's catalogue.
    virtual QCoro::Task<ListeningTestsMetadata> loadMetadata() = 0;

    // The paper whose catalogue entry has the display id `paperId`.
    virtual QCoro::Task<ListeningPaper> loadPaper(QString paperId) = 0;
};

}  // namespace vantor
