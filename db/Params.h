#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

namespace db {

// The values bound to a statement: positional ("?") or named (":name").
// Every value reaches the engine this way; SQL text never carries a value.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<QVariant> values) : m_positional(values) {}
    explicit Params(QVariantList values) : m_positional(values.begin(), values.end()) {}

    static Params named(std::initializer_list<std::pair<QString, QVariant>> values) {
        Params p;
        p.m_named.assign(values.begin(), values.end());
        return p;
    }
    Params& set(const QString& name, const QVariant& value) {
        m_named.emplace_back(name, value);
        return *this;
    }
    Params& add(const QVariant& value) {
        m_positional.push_back(value);
        return *this;
    }

    const std::vector<QVariant>& positional() const { return m_positional; }
    const std::vector<std::pair<QString, QVariant>>& named() const { return m_named; }

private:
    std::vector<QVariant> m_positional;
    std::vector<std::pair<QString, QVariant>> m_named;
};

} // namespace db
