#pragma once

#include <QWidget>

class QLabel;

// The splash shown while the program starts.
class TF_Start : public QWidget {
    Q_OBJECT
public:
    explicit TF_Start(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
