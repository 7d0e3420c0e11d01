#include "data/remote/cloud_logging.h"

namespace vantor {

// The definitions of the two categories declared in the header.
Q_LOGGING_CATEGORY(lcCloud, "vantor.cloud")
Q_LOGGING_CATEGORY(lcSync, "vantor.sync")

}  // namespace vantor
