#pragma once

#include <qcoro/qcorotask.h>
#include <QDialog>

class QLabel;

namespace vantor {

class ActionButton;

// How a confirmation dialog was closed.
enum class DialogChoice {
    Confirmed,  // the confirm button
    Cancelled,  // the cancel button
    Dismissed,  // Escape, the window's close button, or the dialog went away
};

namespace detail {
// Carries a dialog's answer to the coroutine that waits for it, one event
// loop turn later, so that the waiter never resumes inside a destructor.
class ChoiceRelay : public QObject {
    Q_OBJECT
public:
    void deliver(DialogChoice choice);

signals:
    void chosen(vantor::DialogChoice choice);

private:
    bool m_delivered = false;
};
}  // namespace detail

// A modal question with a cancel and a confirm button. The result tells
// which of them closed it, or that neither did.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& message, const QString& confirmText,
                  const QString& cancelText, QWidget* parent = nullptr);

    ActionButton* confirmButton() const { return m_confirm; }
    ActionButton* cancelButton() const { return m_cancel; }
    DialogChoice choice() const { return m_choice; }

    // Opens a dialog over `parent` and completes when it closes. Without a
    // nested event loop: the caller's coroutine waits, the program runs on.
    static QCoro::Task<DialogChoice> ask(QWidget* parent, const QString& title, const QString& message,
                                         const QString& confirmText, const QString& cancelText);

signals:
    void closedWith(vantor::DialogChoice choice);

protected:
    void done(int result) override;

private:
    ActionButton* m_confirm;
    ActionButton* m_cancel;
    DialogChoice m_choice = DialogChoice::Dismissed;
    bool m_reported = false;
};

}  // namespace vantor
