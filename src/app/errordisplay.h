// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

// The title of the program's error boxes.
inline const QString kApplicationTitle = QStringLiteral("Ostrel Temperature");

// The message as the error box shows it: a "." is appended when the message is not empty and its
// last character's code is above that of "." (46), so "x?" becomes "x?." and "x)" stays.
QString withFullStop(const QString& message);

// Shows a failure to the operator: one modal critical box titled kApplicationTitle with one "OK"
// button. Every failure of the program reaches the operator through here.
void showError(const QString& message);

// Receives the finished text instead of a box being opened; tests capture messages with it.
// An empty presenter restores the message box.
using ErrorPresenter = std::function<void(const QString& text)>;
void setErrorPresenter(ErrorPresenter presenter);

// Runs a handler's body; an exception ends the body and its message goes to showError.
// Returns false when the body failed.
bool runGuarded(const std::function<void()>& body);
