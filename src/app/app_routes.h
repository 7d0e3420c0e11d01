#pragma once

#include "app/app_router.h"
#include "presentation/page.h"

#include <optional>

namespace vantor {

// The "q" query parameter of "/analysis" as an index: a decimal integer, 0
// when missing or unparsable; no range check.
int analysisIndexFromQuery(const std::optional<QString>& q);

// The display id of an intro route; "test1" when absent.
QString introPaperIdFromPath(const std::optional<QString>& paperId);

// Declares the program's routes on `router`, in their matching order, with
// the sign-in guard as its redirect. When the back end has a client, the
// guard runs again on every auth-state change.
void configureAppRouter(AppRouter& router, PageContext context);

}  // namespace vantor
