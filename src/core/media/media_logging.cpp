/*
 * Defines the lcMedia category under the name "vantor.media".
 */
#include "core/media/media_logging.h"

namespace vantor {

Q_LOGGING_CATEGORY(lcMedia, "vantor.media")

}  // namespace vantor
