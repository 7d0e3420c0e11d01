/*
 * Base for pages: keeps the PageContext, reads the display language from the user-preferences
 * provider, looks texts up in that language, and calls the subclass's redraw whenever a watched
 * holder changes.
 */
#include "presentation/page.h"

#include "application/providers/providers.h"
#include "core/i18n/app_strings.h"

namespace vantor {

Page::Page(PageContext context, QWidget* parent) : QWidget(parent), m_context(context) {
    // Makes Qt paint the stylesheet background for this plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    watch(m_context.providers.userPreferencesProvider.get());
}

QString Page::language() const {
    return m_context.providers.userPreferencesProvider.get().state().displayLanguage;
}

QString Page::text(const QString& key) const {
    return AppStrings::text(language(), key);
}

void Page::watch(StateHolderBase& holder) {
    connect(&holder, &StateHolderBase::changed, this, [this] { redraw(); });
}

}  // namespace vantor
