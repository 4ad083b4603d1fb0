#pragma once

// The number of vehicle keys whose kept count of waiting raw trips
// (T_basis_wartend, maintained by triggers) differs from the number of
// waiting rows in T_basis itself: unprocessed and not a marked point. 0 when
// every count is right; the statement fails when the table is missing.
inline constexpr const char* kWaitingCountMismatches =
    "SELECT COUNT(*) FROM ("
    " SELECT KFZid FROM T_basis_wartend UNION SELECT KFZid FROM T_basis WHERE KFZid IS NOT NULL"
    ") k LEFT JOIN T_basis_wartend w ON w.KFZid = k.KFZid"
    " LEFT JOIN (SELECT KFZid, COUNT(*) AS n FROM T_basis"
    "  WHERE bearbeitet = 0 AND (Art IS NULL OR Art <> 'M') GROUP BY KFZid) r ON r.KFZid = k.KFZid"
    " WHERE COALESCE(w.Anzahl, 0) <> COALESCE(r.n, 0)";
