#pragma once

#include "presentation/module/module_home_config.h"
#include "presentation/placeholder/placeholder_page.h"

namespace vantor {

// The "/listening" entry: the module home page with the listening configuration.
// Until that page exists it shows a plain placeholder with the page title.
class ListeningHomePage : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ListeningHomePage(PageContext context, QWidget* parent = nullptr)
        : PlaceholderPage(context, ModuleHomeConfig::listening(context.providers).titleKey,
                          QStringLiteral("/listening"), parent) {
        setObjectName(QStringLiteral("listeningHomePage"));
    }
};

}  // namespace vantor
