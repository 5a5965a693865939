#pragma once

// A connection to the store's SQL database, SQLite or PostgreSQL, behind one small interface: the
// leaderboard's queries are written once, in the SQL both speak, with `?` for each bound parameter
// (never a value spliced into the text).
//
//   std::unique_ptr<Database> db = OpenDatabase("sqlite:board.db");   // or "postgresql://host/rotorbit"
//   Rows rows = db->Query("SELECT name FROM players WHERE id = ?", {id});
//
// A connection is used by one thread at a time; the store serialises its calls.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rb::server {

using SqlValue = std::variant<std::int64_t, std::string>;
// Each column as text, nullopt for NULL.
using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

// A failed statement or connection, with the database's own message.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Database {
  public:
    virtual ~Database() = default;
    // Runs one statement; its rows, if any.
    virtual Rows Query(std::string_view sql, const std::vector<SqlValue>& parameters = {}) = 0;
    // Runs one statement; the rows it inserted, changed or deleted.
    virtual std::int64_t Execute(std::string_view sql, const std::vector<SqlValue>& parameters = {}) = 0;
    // Opens a transaction that writes: SQLite takes its write lock at once, so that two writers never
    // deadlock on an upgrade.
    virtual void BeginWrite() = 0;
    // "sqlite" or "postgresql".
    virtual std::string_view Kind() const = 0;
};

// "sqlite:PATH" (WAL, a busy timeout) or a PostgreSQL connection URI ("postgresql://..."). Throws
// DatabaseError, saying why, when it cannot be opened.
std::unique_ptr<Database> OpenDatabase(std::string_view address);

}  // namespace rb::server
