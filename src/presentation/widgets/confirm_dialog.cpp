/*
 * Implements a modal confirmation dialog with a heading, a muted message and Cancel/Confirm
 * buttons, plus a coroutine that shows it and waits for a single answer. Each button stores its
 * choice before closing. done() emits closedWith once with m_choice, which keeps its prior value
 * when the dialog closes another way, such as Escape. ask() routes that signal, or the dialog's
 * destruction, through a ChoiceRelay that forwards only the first result, queued, and awaits it.
 */
#include "presentation/widgets/confirm_dialog.h"

#include "presentation/widgets/action_button.h"
#include "presentation/widgets/theme.h"

#include <qcoro/qcorosignal.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace vantor {

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& confirmText,
                             const QString& cancelText, QWidget* parent)
    : QDialog(parent),
      m_confirm(new ActionButton(ActionButton::Variant::Filled, confirmText)),
      m_cancel(new ActionButton(ActionButton::Variant::Text, cancelText)) {
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(360);
    setMaximumWidth(560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(spacing::kXl, spacing::kXl, spacing::kXl, spacing::kXl);
    layout->setSpacing(spacing::kLg);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setFont(Theme::current().font(TypeRole::HeadlineSmall));
    heading->setWordWrap(true);
    auto* body = new QLabel(message, this);
    body->setObjectName(QStringLiteral("dialogMessage"));
    body->setWordWrap(true);
    body->setProperty("vtTextTone", QStringLiteral("muted"));
    layout->addWidget(heading);
    layout->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("dialogCancel"));
    m_confirm->setObjectName(QStringLiteral("dialogConfirm"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    // As the default button, Confirm is triggered by Enter.
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        m_choice = DialogChoice::Confirmed;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_choice = DialogChoice::Cancelled;
        reject();
    });
}

void ConfirmDialog::done(int result) {
    // QDialog::done runs first, so the dialog is already closed when closedWith is sent;
    // m_reported keeps a second done() from reporting again.
    QDialog::done(result);
    if (!m_reported) {
        m_reported = true;
        emit closedWith(m_choice);
    }
}

QCoro::Task<DialogChoice> ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message,
                                             const QString& confirmText, const QString& cancelText) {
    auto* dialog = new ConfirmDialog(title, message, confirmText, cancelText, parent);
    // The dialog deletes itself after closing, which emits destroyed; by then the relay has
    // delivered the real choice, so the later Dismissed is ignored.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The relay lives in this coroutine, so the wait also ends when the
    // dialog is destroyed with its parent before anyone answered.
    auto relay = std::make_unique<detail::ChoiceRelay>();
    // The lambdas capture this raw pointer; using target as their context disconnects them once
    // the relay is destroyed when the coroutine ends.
    detail::ChoiceRelay* target = relay.get();
    connect(dialog, &ConfirmDialog::closedWith, target,
            [target](DialogChoice choice) { target->deliver(choice); });
    connect(dialog, &QObject::destroyed, target, [target] { target->deliver(DialogChoice::Dismissed); });
    // open() shows the dialog and returns at once, unlike exec(), so the coroutine suspends
    // instead of blocking in a nested event loop.
    dialog->open();
    // Resumes when the relay emits chosen, which happens from the event loop rather than inside
    // done() or the destroyed handler.
    const DialogChoice choice = co_await qCoro(target, &detail::ChoiceRelay::chosen);
    co_return choice;
}

namespace detail {

void ChoiceRelay::deliver(DialogChoice choice) {
    // Only the first choice counts: closedWith(Confirmed) followed by destroyed delivers Confirmed
    // alone.
    if (m_delivered) {
        return;
    }
    m_delivered = true;
    // Emission is queued to a later event-loop turn, outside the close or destruction code that
    // called deliver.
    QMetaObject::invokeMethod(
        this, [this, choice] { emit chosen(choice); }, Qt::QueuedConnection);
}

}  // namespace detail

}  // namespace vantor
