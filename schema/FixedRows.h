#pragma once

// The rows every logbook starts with and the program relies on, written once
// in SQL that the file's engine and the server both read: mkdb adds them to
// the delivered database, and a new logbook on a server gets the same. Plain
// C++: mkdb is built without Qt.

namespace schema {

inline constexpr const char* kFixedRows[] = {
    R"(INSERT INTO T_ART (ID, Abkuerzung, Bezeichnung) VALUES
  (1, 'U', 'unzugeordnet'),
  (2, 'P', 'privat'),
  (3, 'A', 'Arbeitsweg'),
  (4, 'G', 'geschäftlich'),
  (99, 'n', 'Anfangsbestand'))",
    "INSERT INTO T_Zweck (ID, Bezeichnung) VALUES (1, 'keine Angabe')",
    "INSERT INTO T_Orte (Bezeichnung) VALUES ('keine Angabe')",
    "INSERT INTO T_Kategorie (Bezeichnung) VALUES ('Standard')",
    "INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES ('keine Angabe', '')",
    R"(INSERT INTO T_KFZ (ID, KZuFzg, AnfKM, InspKM, InspDat, Eingabeart, KFZID, Abgeschlossen)
  VALUES (1, 'P-TR 000, Musterfahrzeug', 15000, 0, '2002-01-01 00:00:00', 0, -1, 0))",
    R"(INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_an, Art, Zweck)
  VALUES (1, '2004-01-01 00:00:00', '2004-01-01 00:00:00', 15000, 99, 1))",
    R"(INSERT INTO T_Optionen (lKFZ, KFZ, Fensterpos_X, Fensterpos_Y, Muster, tFahrt, V,
                        Betriebssystem, Schnittstelle, CF_Pfad, DS_Pfad)
  VALUES (-1, 1, 120, 100, 0, 12, 120, 1, 1, '', ''))",
    R"(INSERT INTO T_FILTER (ID, AbDat, AnDat, Von, Nach, km_ab, km_an, KFZ, Fahrer, Zweck,
                      Kategorie, Art, Bemerkung)
  VALUES (1, '1.1.2002', '', 'alle', 'alle', '0', '3000000', 'alle', 'alle', 'alle',
          'alle', 'alle', 'alle'))",
};

} // namespace schema
