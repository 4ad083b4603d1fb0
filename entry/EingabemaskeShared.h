#pragma once

// What the parts of the trip entry window (Eingabemaske*.cpp) share.

#include <QComboBox>
#include <QDate>
#include <QString>
#include <QStringListModel>

namespace eingabemaske {

// The calendar offers no earlier date; older raw trips get their date typed.
inline const QDate kEarliestDate(2003, 1, 1);

inline const QString kCaptionClose = QStringLiteral("Schließen");
inline const QString kCaptionSave = QStringLiteral("Speichern");

// RGFahrtart indexes; the logbook stores index + 1.
inline constexpr int kPrivate = 1;
inline constexpr int kCommute = 2;
inline constexpr int kBusiness = 3;

// The name boxes keep their items in a string list model: a list of
// thousands of names is handed over without copying it item by item.
inline QStringListModel* itemModel(const QComboBox* box) {
    return static_cast<QStringListModel*>(box->model());
}

inline QStringList itemsOf(const QComboBox* box) {
    return itemModel(box)->stringList();
}

inline void setItems(QComboBox* box, const QStringList& items) {
    itemModel(box)->setStringList(items);
}

} // namespace eingabemaske
