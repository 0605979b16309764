#include "library/MaterialListPosition.h"

#include "library/LibraryQueries.h"

#include <string>

namespace zb {

std::optional<int> MaterialListPosition(Connection& connection, bool hideTemplate, int matIndex) {
    // The rows and the order of OpenMaterialList: NAME1 from "*" on, by NAME1 (ties in the
    // order of the name index, as the list's key set has them).
    std::string sql = "SELECT MATINDEX FROM MATTABLE WHERE NAME1 >= ?";
    std::vector<Variant> params{Variant("*")};
    if (hideTemplate) {
        sql += " AND NAME1 <> ?";
        params.emplace_back(std::string(kTemplateMaterial));
    }
    sql += " ORDER BY NAME1";
    Statement st = connection.Query(sql, params);
    for (int position = 0; st.Next(); ++position)
        if (!st.ColumnIsNull(0) && st.ColumnInt64(0) == matIndex) return position;
    return std::nullopt;
}

} // namespace zb
