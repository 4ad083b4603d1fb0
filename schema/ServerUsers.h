#pragma once

// The users of a logbook on a server are the members of one group role of
// its own. The server authenticates them; the group holds what the program
// needs on the logbook's tables, and nothing more: the journal takes new
// records and is read, never changed. Only members of the group may connect
// to the logbook's database (its owner, who set it up, always may).
//
// Role names cannot be bound as values, so every statement that names a
// role is built on the server by format('%I' / '%L') from values that reach
// it bound; the program itself pastes nothing into SQL.

namespace schema {

// The group's name, derived from the database's at setup and kept in
// travio_gruppe() so that renaming the database later leaves its users
// their access. "travio:" cannot be typed into a user name (the program
// accepts no colon there), and a name too long for a role takes the
// database name's digest instead of a truncated, possibly shared prefix.
// An existing group of that name (a database set up again under the same
// name) is taken over; a login role of that name stops the setup. An owner
// who may not create roles sets up a logbook that stays theirs alone.
inline constexpr char kServerUserGroup[] = R"(DO $$
DECLARE
  g text := 'travio:' || current_database();
BEGIN
  IF octet_length(g) > 63 THEN
    g := 'travio:' || md5(current_database());
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = g AND rolcanlogin) THEN
    RAISE EXCEPTION 'Auf dem Server gibt es schon einen Benutzer „%“. Bitte benennen Sie ihn um oder wählen Sie eine Datenbank mit anderem Namen.', g;
  END IF;
  EXECUTE format('CREATE FUNCTION travio_gruppe() RETURNS text LANGUAGE sql IMMUTABLE AS %L',
                 format('SELECT %L::text', g));
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = g) THEN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user
                   AND (rolsuper OR rolcreaterole)) THEN
      RETURN;
    END IF;
    EXECUTE format('CREATE ROLE %I NOLOGIN', g);
  END IF;
  EXECUTE format('GRANT %I TO %I WITH ADMIN OPTION', g, current_user);
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), g);
  EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO %I',
                 current_schema(), g);
  EXECUTE format('REVOKE UPDATE, DELETE ON T_Journal FROM %I', g);
  EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO %I',
                 current_schema(), g);
  EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), g);
END
$$)";

inline constexpr const char* kServerUsers[] = {
    kServerUserGroup,
    // Who wrote each record, as the server authenticated them.
    "ALTER TABLE T_Journal ADD COLUMN Benutzer text NOT NULL DEFAULT session_user",
    // The caller's own rights decide (no SECURITY DEFINER): a user who may
    // not create roles gets the server's refusal.
    R"(CREATE FUNCTION travio_benutzer_anlegen(name text, verifier text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', name, verifier, travio_gruppe());
EXCEPTION WHEN duplicate_object THEN
  -- Another manager added the same name since the program looked.
  RAISE EXCEPTION 'Auf dem Server gibt es schon den Benutzer „%“. Bitte wählen Sie einen anderen Namen.', name;
END
$$)",
    R"(CREATE FUNCTION travio_benutzer_aufnehmen(name text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('GRANT %I TO %I', travio_gruppe(), name);
END
$$)",
    R"(CREATE FUNCTION travio_benutzer_entziehen(name text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF name = session_user THEN
    RAISE EXCEPTION 'Das eigene Recht kann nicht entzogen werden.';
  END IF;
  EXECUTE format('REVOKE %I FROM %I', travio_gruppe(), name);
END
$$)",
};

} // namespace schema
