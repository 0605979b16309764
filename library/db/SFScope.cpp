#include "library/db/SFScope.h"

namespace zb {

namespace {

template <class Term>
void ForEachTerm(const SFScope& scope, Term term) {
    if (scope.material) term("MATINDEX", Variant(*scope.material));
    if (scope.classIndex) term("CLASSINDEX", Variant(*scope.classIndex));
    if (scope.operation) term("OPINDEX", Variant(*scope.operation));
    if (scope.tool) term("TOOLNAME", Variant(*scope.tool));
}

} // namespace

SFScopeCondition MakeSFScopeCondition(const SFScope& scope) {
    SFScopeCondition condition;
    ForEachTerm(scope, [&](const char* column, const Variant& value) {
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
    return st.Next() ? static_cast<int>(st.ColumnInt64(0)) : 0;
}

int DeleteSFScope(Connection& connection, const SFScope& scope) {
    SFScopeCondition condition = MakeSFScopeCondition(scope);
    return connection.Execute("DELETE FROM SFTABLE WHERE " + condition.where, condition.params);
}

std::string SFScopeQueryText(const SFScope& scope) {
    std::string text;
    ForEachTerm(scope, [&](const char* column, const Variant& value) {
        if (!text.empty()) text += " AND ";
        text += column;
        text += '=';
        text += value.IsText() ? "'" + SqlQuote(value.ToText()) + "'" : value.ToText();
    });
    return "SELECT * FROM SFTABLE WHERE " + (text.empty() ? std::string("MATINDEX>0") : text);
}

} // namespace zb
