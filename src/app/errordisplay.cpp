// SPDX-License-Identifier: MIT
#include "errordisplay.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

// Brings failures to the operator: runGuarded turns an exception into a showError call, which
// finishes the text and hands it to the one presenter kept here, or to a message box while that is
// empty.
ErrorPresenter& presenter()
{
    static ErrorPresenter current;
    return current;
}

void showMessageBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok,
        QApplication::activeWindow());
    // Otherwise Qt could take a message containing tags for rich text and hide them.
    box.setTextFormat(Qt::PlainText);
    // Blocks until dismissed but runs an event loop, so timers still fire meanwhile.
    box.exec();
}

} // namespace

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showError(const QString& message)
{
    const QString text = withFullStop(message);
    if (presenter())
        presenter()(text);
    else
        showMessageBox(text);
}

void setErrorPresenter(ErrorPresenter p)
{
    presenter() = std::move(p);
}

bool runGuarded(const std::function<void()>& body)
{
    // Only exceptions derived from std::exception end here; others pass on to the caller.
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        // EComPort and EInOutError carry the operator's message as what().
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}
