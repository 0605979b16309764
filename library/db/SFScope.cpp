/*
 * Builds the SFTABLE row filter from whichever of an SFScope's material, class, operation and tool
 * are set, with one column equality for each set field. The filter is then run to open, count,
 * delete or list rows. MakeSFScopeCondition writes "?" placeholders with their values in the same
 * order. SFScopeQueryText writes the values into the text instead, in one of four wordings. With
 * no field set, both fall back to MATINDEX>0.
 */
#include "library/db/SFScope.h"

#include <array>

namespace zb {

namespace {

enum class Key { Material, Class, Operation, Tool };

const char* ColumnOf(Key key) {
    switch (key) {
    case Key::Material:
        return "MATINDEX";
    case Key::Class:
        return "CLASSINDEX";
    case Key::Operation:
        return "OPINDEX";
    case Key::Tool:
        return "TOOLNAME";
    }
    return "";
}

// Returns nullopt when the field is unset, so ForEachTerm leaves that column out.
std::optional<Variant> ValueOf(const SFScope& scope, Key key) {
    switch (key) {
    case Key::Material:
        if (scope.material) return Variant(*scope.material);
        break;
    case Key::Class:
        if (scope.classIndex) return Variant(*scope.classIndex);
        break;
    case Key::Operation:
        if (scope.operation) return Variant(*scope.operation);
        break;
    case Key::Tool:
        if (scope.tool) return Variant(*scope.tool);
        break;
    }
    return std::nullopt;
}

using KeyOrder = std::array<Key, 4>;
// Column order of the parameterised condition; SFScopeQueryText can use other orders.
constexpr KeyOrder kStatementOrder = {Key::Material, Key::Class, Key::Operation, Key::Tool};

// Calls term(column, value) for each fixed key in an order.
template <class Term>
void ForEachTerm(const SFScope& scope, const KeyOrder& order, Term term) {
    for (Key key : order)
        if (std::optional<Variant> value = ValueOf(scope, key)) term(ColumnOf(key), *value);
}

} // namespace

// Placeholders and params come from one callback, so they stay in step. With material and tool
// set, the text is "MATINDEX=? AND TOOLNAME=?" with those two values.
SFScopeCondition MakeSFScopeCondition(const SFScope& scope) {
    SFScopeCondition condition;
    ForEachTerm(scope, kStatementOrder, [&](const char* column, const Variant& value) {
        if (!condition.where.empty()) condition.where += " AND ";
        condition.where += column;
        condition.where += "=?";
        condition.params.push_back(value);
    });
    if (condition.where.empty()) condition.where = "MATINDEX>0";
    return condition;
}

Recordset OpenSFScope(Connection& connection, const SFScope& scope, LockType lock) {
    SFScopeCondition condition = MakeSFScopeCondition(scope);
    return Recordset::Open(connection, "SFTABLE", condition.where + " ORDER BY rowid", condition.params, lock);
}

int CountSFScope(Connection& connection, const SFScope& scope) {
    SFScopeCondition condition = MakeSFScopeCondition(scope);
    Statement st = connection.Query("SELECT COUNT(*) FROM SFTABLE WHERE " + condition.where, condition.params);
    // Returns 0 when no row comes back; the 64-bit count is narrowed to int.
    return st.Next() ? static_cast<int>(st.ColumnInt64(0)) : 0;
}

int DeleteSFScope(Connection& connection, const SFScope& scope, std::optional<int> keptMaterial) {
    SFScopeCondition condition = MakeSFScopeCondition(scope);
    // Appended after the scope's terms, so its value is last in params. With no scope field set,
    // this gives "MATINDEX>0 AND MATINDEX<>?".
    if (keptMaterial) {
        condition.where += " AND MATINDEX<>?";
        condition.params.emplace_back(*keptMaterial);
    }
    return connection.Execute("DELETE FROM SFTABLE WHERE " + condition.where, condition.params);
}

std::vector<SFRowKeys> SFScopeRows(Connection& connection, const SFScope& scope) {
    SFScopeCondition condition = MakeSFScopeCondition(scope);
    Statement st = connection.Query("SELECT rowid, MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME FROM SFTABLE WHERE " +
                                        condition.where + " ORDER BY rowid",
                                    condition.params);
    std::vector<SFRowKeys> rows;
    while (st.Next())
        rows.push_back({st.ColumnInt64(0), {st.ColumnWhole(1), st.ColumnWhole(2), st.ColumnWhole(3), st.ColumnText(4)}});
    return rows;
}

std::string SFScopeQueryText(const SFScope& scope, SFScopeText form) {
    struct Wording {
        const char* prefix;
        bool brackets;
        bool spaced;
        KeyOrder order;
    };
    static constexpr const char* kSelect = "SELECT * FROM SFTABLE WHERE ";
    Wording w{kSelect, false, false, kStatementOrder};
    switch (form) {
    case SFScopeText::Query:
        break;
    case SFScopeText::BracketedQuery:
        w.brackets = true;
        break;
    case SFScopeText::ToolCondition:
        // No SELECT prefix, bracketed columns, spaced " = ", and operation and tool first, e.g.
        // "[OPINDEX] = ... AND [TOOLNAME] = '...'".
        w = {"", true, true, {Key::Operation, Key::Tool, Key::Material, Key::Class}};
        break;
    case SFScopeText::OperationFirstQuery:
        w.order = {Key::Operation, Key::Material, Key::Class, Key::Tool};
        break;
    }
    std::string text;
    ForEachTerm(scope, w.order, [&](const char* column, const Variant& value) {
        if (!text.empty()) text += " AND ";
        text += w.brackets ? "[" + std::string(column) + "]" : std::string(column);
        text += w.spaced ? " = " : "=";
        // Text values go through SqlQuote inside single quotes; other values are written through
        // ToText without quotes.
        text += value.IsText() ? "'" + SqlQuote(value.ToText()) + "'" : value.ToText();
    });
    // The fallback is written without brackets in every form.
    return w.prefix + (text.empty() ? std::string("MATINDEX>0") : text);
}

} // namespace zb
