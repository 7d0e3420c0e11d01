#pragma once

#include "presentation/module/module_home_config.h"
#include "presentation/placeholder/placeholder_page.h"

namespace vantor {

// The "/reading" entry: the module home page with the reading configuration.
// Until that page exists it shows a plain placeholder with the page title.
class ReadingHomePage : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ReadingHomePage(PageContext context, QWidget* parent = nullptr)
        : PlaceholderPage(context, ModuleHomeConfig::reading(context.providers).titleKey,
                          QStringLiteral("/reading"), parent) {
        setObjectName(QStringLiteral("readingHomePage"));
    }
};

}  // namespace vantor
