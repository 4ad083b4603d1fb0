#pragma once

// The bare side of the database benchmarks: statements prepared, bound and
// stepped through the SQLCipher C API directly, on the program's own handle,
// and the statements that the program itself runs, traced on that handle.

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

struct BareStatement {
    QString sql;
    std::vector<QVariant> params; // integers and texts
};

inline void bareCheck(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

inline void bareBind(sqlite3* db, sqlite3_stmt* stmt, const std::vector<QVariant>& params) {
    for (int i = 0; i < int(params.size()); ++i) {
        const QVariant& value = params[size_t(i)];
        if (value.isNull()) {
            bareCheck(db, sqlite3_bind_null(stmt, i + 1));
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            bareCheck(db, sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                            SQLITE_TRANSIENT));
        } else {
            bareCheck(db, sqlite3_bind_int64(stmt, i + 1, value.toLongLong()));
        }
    }
}

// The card import's INSERT of one raw trip into T_basis, prepared on the
// bare handle; the caller finalizes it.
inline sqlite3_stmt* prepareRawTripInsert(sqlite3* db) {
    sqlite3_stmt* insert = nullptr;
    bareCheck(db, sqlite3_prepare_v2(db,
                                     "INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, "
                                     "Zielzeit, Zielkm, KFZid, CF, Art, Ort, Grund, Kat) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                     -1, &insert, nullptr));
    return insert;
}

// Prepares, binds, steps every row and touches every column, finalizes;
// returns the number of rows.
inline int runBare(sqlite3* db, const BareStatement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    bareCheck(db, sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr));
    bareBind(db, stmt, statement.params);
    int rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                sqlite3_column_text(stmt, c);
            else
                sqlite3_column_int64(stmt, c);
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    bareCheck(db, rc);
    return rows;
}

// The texts of the statements that run on db while work runs, in order.
inline QStringList tracedStatements(sqlite3* db, const std::function<void()>& work) {
    QStringList texts;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* p, void*) {
            static_cast<QStringList*>(context)->append(
                QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))));
            return 0;
        },
        &texts);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return texts;
}

namespace detail {

// The values that the engine wrote into the expanded text of a statement in
// place of its parameters ("?"), in order: integers, reals, texts and NULL.
inline std::vector<QVariant> boundValues(const QString& sql, const QString& expanded) {
    std::vector<QVariant> values;
    qsizetype e = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i, ++e) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char('?'))
            continue;
        if (expanded.mid(e, 4) == QLatin1String("NULL")) {
            values.emplace_back();
            e += 3;
        } else if (expanded.at(e) == QLatin1Char('\'')) {
            QString text;
            for (++e; e < expanded.size(); ++e) {
                if (expanded.at(e) == QLatin1Char('\'')) {
                    if (e + 1 < expanded.size() && expanded.at(e + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        ++e;
                        continue;
                    }
                    break;
                }
                text += expanded.at(e);
            }
            values.emplace_back(text);
        } else {
            qsizetype end = e;
            while (end < expanded.size() &&
                   (expanded.at(end).isDigit() || expanded.at(end) == QLatin1Char('-')))
                ++end;
            values.emplace_back(expanded.mid(e, end - e).toLongLong());
            e = end - 1;
        }
    }
    return values;
}

} // namespace detail

// The statements that run on db while work runs, in order, each with the
// values it was bound with, ready for runBare.
inline std::vector<BareStatement> tracedBoundStatements(sqlite3* db,
                                                        const std::function<void()>& work) {
    std::vector<BareStatement> statements;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* p, void* x) {
            auto* stmt = static_cast<sqlite3_stmt*>(p);
            // Statements of a trigger program are part of the statement that fired them.
            if (QByteArray(static_cast<const char*>(x)).startsWith("--"))
                return 0;
            const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
            char* expanded = sqlite3_expanded_sql(stmt);
            static_cast<std::vector<BareStatement>*>(context)->push_back(
                {sql, detail::boundValues(sql, QString::fromUtf8(expanded))});
            sqlite3_free(expanded);
            return 0;
        },
        &statements);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return statements;
}

// The texts of statements, to compare with tracedStatements.
inline QStringList textsOf(const std::vector<BareStatement>& statements) {
    QStringList texts;
    for (const BareStatement& s : statements)
        texts << s.sql;
    return texts;
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double maxOf(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

inline double msOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace bench
