#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

// The product's web address shown in the about box.
inline const QString kProductWebAddress = QStringLiteral("https://travio.example.org");

// "major.minor.patch.tweak" of this build.
QString ProductVersionText();

// The about box.
class TF_ueber : public QDialog {
    Q_OBJECT
public:
    // openUrl opens a web address with the system's default handler.
    using UrlOpener = std::function<void(const QUrl&)>;
    explicit TF_ueber(UrlOpener openUrl = {}, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* LTitel = nullptr;
    QLabel* LVersionCaption = nullptr;
    QLabel* LVersion = nullptr;
    QLabel* LLink = nullptr;
    QLabel* LHinweis = nullptr;
    QPushButton* BtSchliessen = nullptr;

public Q_SLOTS:
    void FormActivate();
    void LLinkClick();

protected:
    bool event(QEvent* event) override;

private:
    UrlOpener m_openUrl;
};
