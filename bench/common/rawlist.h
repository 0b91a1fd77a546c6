#pragma once
// The raw side of a list's benchmark: a window's statement run on the sqlite3
// C API with the window's own bound values.
#include "sqlitewriter.h"

#include <QByteArray>
#include <QVariant>
#include <QVariantList>

#include <cctype>
#include <string>

namespace zv::bench
{

inline void bindAll(Statement &st, const QVariantList &binds)
{
    int i = 1;
    for (const QVariant &v : binds) {
        if (v.isNull())
            st.bind(i, Null{});
        else if (v.typeId() == QMetaType::QString) {
            // Copied by SQLite: the text is a temporary.
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st.handle(), i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else
            st.bind(i, static_cast<std::int64_t>(v.toLongLong()));
        ++i;
    }
}

// The statement without its closing "order by", as the keyed list runs it for rows and totals.
inline std::string withoutOrder(const std::string &sql)
{
    std::string lower = sql;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t at = lower.rfind(" order by ");
    return at == std::string::npos ? sql : sql.substr(0, at);
}

} // namespace zv::bench
