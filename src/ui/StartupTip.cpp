#include "ui/StartupTip.h"

#include "profiles/PlatformTexts.h"
#include "ui/MainWindowUi.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tavelo {

StartupTip::StartupTip(MainWindowUi& ui, QObject* parent) : QObject(parent), ui(ui) {
    connect(ui.infoOkButton, &QPushButton::clicked, ui.infoPanel, &QWidget::hide);
}

void StartupTip::hideForPass() {
    m_openBeforePass = !ui.infoPanel->isHidden();
    ui.infoPanel->hide();
}

void StartupTip::showAfterPass() {
    ui.infoLabel->setText(QString::fromUtf8(platformtext::twinCamerasTip()));
    if (ui.noInfoAgainCheckBox->isChecked() || (m_shownThisRun && !m_openBeforePass))
        return;
    m_shownThisRun = true;
    ui.infoPanel->show();
    ui.infoPanel->raise();
}

} // namespace tavelo
