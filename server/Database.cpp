/*
 * Puts SQLite and PostgreSQL behind one interface, chosen by the address's prefix in OpenDatabase.
 * A query binds its parameters by position, runs and has its result copied into rows of text, so
 * nothing returned points into the library's memory; a statement that fails throws DatabaseError.
 * Both classes own their connection handle and close it in the destructor, which is why neither
 * can be copied. Placeholders, the count of changed rows and the start of a write transaction are
 * where the two differ.
 */
#include "server/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace rb::server {
namespace {

// How long SQLite keeps retrying a lock held by another connection before the statement fails as
// busy.
constexpr int kBusyTimeoutMs = 5000;

class SqliteDatabase final : public Database {
  public:
    explicit SqliteDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually gives a handle even when opening fails. It holds the message and
            // still has to be closed, so the message is copied first.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("sqlite:" + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        Query("PRAGMA journal_mode = WAL", {});
        Execute("PRAGMA synchronous = NORMAL", {});
        // SQLite keeps this setting per connection, so it is made at each opening.
        Execute("PRAGMA foreign_keys = ON", {});
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    Rows Query(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        // Finalized when this scope ends, also when Bind or a step throws; a statement left open
        // would keep sqlite3_close from closing the database.
        Statement statement(db_, sql);
        Bind(statement.get(), parameters);
        Rows rows;
        for (;;) {
            const int step = sqlite3_step(statement.get());
            if (step == SQLITE_DONE) return rows;
            if (step != SQLITE_ROW) throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db_));
            Row& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
                // SQLite converts integers to text here. The pointer holds until the next step, so
                // the text is copied into the row at once.
                const unsigned char* text = sqlite3_column_text(statement.get(), column);
                if (text)
                    row.emplace_back(reinterpret_cast<const char*>(text));
                else
                    row.emplace_back(std::nullopt);
            }
        }
    }

    std::int64_t Execute(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        Query(sql, parameters);
        // The count belongs to the connection's latest INSERT, UPDATE or DELETE, so it has a
        // meaning right after one of those. An insert stopped by ON CONFLICT DO NOTHING counts 0.
        return sqlite3_changes64(db_);
    }

    void BeginWrite() override { Execute("BEGIN IMMEDIATE", {}); }
    std::string_view Kind() const override { return "sqlite"; }

  private:
    class Statement {
      public:
        Statement(sqlite3* db, std::string_view sql) {
            if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
                SQLITE_OK)
                throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db));
        }
        ~Statement() { sqlite3_finalize(statement_); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        sqlite3_stmt* get() const { return statement_; }

      private:
        sqlite3_stmt* statement_ = nullptr;
    };

    void Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& parameters) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // SQLite numbers its parameters from 1, so parameters[0] fills the first `?`.
            const int index = static_cast<int>(i) + 1;
            // SQLITE_TRANSIENT has SQLite copy the text, so the statement does not lean on the
            // caller's strings.
            const int status =
                std::holds_alternative<std::int64_t>(parameters[i])
                    ? sqlite3_bind_int64(statement, index, std::get<std::int64_t>(parameters[i]))
                    : sqlite3_bind_text(statement, index, std::get<std::string>(parameters[i]).data(),
                                        static_cast<int>(std::get<std::string>(parameters[i]).size()),
                                        SQLITE_TRANSIENT);
            if (status != SQLITE_OK) throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_ = nullptr;
};

class PostgresDatabase final : public Database {
  public:
    explicit PostgresDatabase(const std::string& uri) : connection_(PQconnectdb(uri.c_str())) {
        // PQconnectdb returns an object even when the connection failed, and it must still go to
        // PQfinish; null means it could not be allocated.
        if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
            const std::string why = connection_ ? PQerrorMessage(connection_) : "out of memory";
            PQfinish(connection_);
            throw DatabaseError("postgresql: " + why);
        }
        // Silences notices, such as the one PostgreSQL sends when CREATE TABLE IF NOT EXISTS finds
        // the table in place.
        Execute("SET client_min_messages = warning", {});
    }
    ~PostgresDatabase() override { PQfinish(connection_); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    Rows Query(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        Result result = Run(sql, parameters);
        Rows rows;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            Row& row = rows.emplace_back();
            for (int c = 0; c < PQnfields(result.get()); ++c) {
                if (PQgetisnull(result.get(), r, c))
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(PQgetvalue(result.get(), r, c));
            }
        }
        return rows;
    }

    std::int64_t Execute(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        Result result = Run(sql, parameters);
        // The count comes as text, empty for commands that have none, such as BEGIN or SET, which
        // give 0 here.
        const char* changed = PQcmdTuples(result.get());
        return changed && *changed ? std::stoll(changed) : 0;
    }

    void BeginWrite() override { Execute("BEGIN", {}); }
    std::string_view Kind() const override { return "postgresql"; }

  private:
    struct ResultFree {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, ResultFree>;

    // The statement's `?` become $1, $2...: the queries hold no `?` of their own.
    static std::string Numbered(std::string_view sql) {
        // "a = ? AND b = ?" becomes "a = $1 AND b = $2".
        std::string out;
        int next = 1;
        for (char c : sql) {
            if (c == '?')
                out += "$" + std::to_string(next++);
            else
                out += c;
        }
        return out;
    }

    Result Run(std::string_view sql, const std::vector<SqlValue>& parameters) {
        std::vector<std::string> texts;
        texts.reserve(parameters.size());
        for (const SqlValue& value : parameters)
            texts.push_back(std::holds_alternative<std::int64_t>(value)
                                ? std::to_string(std::get<std::int64_t>(value))
                                : std::get<std::string>(value));
        // The pointers are taken once `texts` is complete, and `texts` has to live until
        // PQexecParams returns.
        std::vector<const char*> values;
        for (const std::string& text : texts)
            values.push_back(text.c_str());
        // The null list of types leaves PostgreSQL to infer each one from its place in the
        // statement; the final 0 asks for results as text.
        Result result(PQexecParams(connection_, Numbered(sql).c_str(), static_cast<int>(values.size()),
                                   nullptr, values.data(), nullptr, nullptr, 0));
        // A query that finds no rows still ends in PGRES_TUPLES_OK, so an empty result is not an
        // error.
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw DatabaseError(std::string("postgresql: ") + PQerrorMessage(connection_));
        return result;
    }

    PGconn* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> OpenDatabase(std::string_view address) {
    // The 7 characters of the prefix are cut off: "sqlite:board.db" opens board.db. A PostgreSQL
    // address goes to libpq whole.
    if (address.starts_with("sqlite:"))
        return std::make_unique<SqliteDatabase>(std::string(address.substr(7)));
    if (address.starts_with("postgresql://") || address.starts_with("postgres://"))
        return std::make_unique<PostgresDatabase>(std::string(address));
    throw DatabaseError("the database \"" + std::string(address) +
                        "\" is neither sqlite:PATH nor a postgresql:// address");
}

}  // namespace rb::server
