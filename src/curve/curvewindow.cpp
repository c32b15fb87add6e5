// SPDX-License-Identifier: MIT
#include "curvewindow.h"

CurveWindow::CurveWindow(QWidget* parent)
    : QMainWindow(parent)
{
}

bool CurveWindow::openFile(const QString&)
{
    return false;
}
