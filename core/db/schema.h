// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace SQLite {
class Database;
}

namespace voxtrel::db {

constexpr int kSchemaVersion = 6;

// Brings a database of any older schema version (0 = new) to the current one in one transaction.
// QSO and event rows are never touched; the prefix cache is emptied where its form changed, so that the
// DXCC table is rebuilt from the built-in data. A database newer than this program is refused untouched.
void migrateSchema(SQLite::Database& database);

}  // namespace voxtrel::db
