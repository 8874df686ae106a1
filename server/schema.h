// The store's layout, written once for both engines, and the steps that bring an older database
// up to it.
#pragma once

#include <string>
#include <string_view>

#include "server/database.h"

namespace zol::server {

// The layout version this build writes; older databases are brought up to it when opened.
constexpr int schema_version = 4;

// The layout's statements with each engine's words for its few differences filled in:
// {id} an account's or row's own number, {int} a 64-bit integer, {nocase} text compared
// without case, {bytes} bytes kept as they are, {code page text} text in the score file's
// code page 437.
std::string schema_statements(Engine engine, std::string_view statements);

// Makes the tables a new database lacks and brings an older layout up to this one, keeping
// everything in it, inside one write transaction so two processes opening the database at
// once never migrate it twice. Throws StoreError for a database written by a newer server.
void bring_up_to_date(Database& db);

}  // namespace zol::server
