// Statements held back on a server connection and sent in one libpq pipeline.
#include "db/EnginePipeline.h"

#include "db/Engine.h"
#include "db/EngineLink.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::db::engine::detail {

namespace {

struct Pipeline
{
    std::vector<HeldStatement> held;
    // Reads asked for ahead among the held statements, by their key, and their results once sent.
    QHash<QByteArray, PGresult*> reads;
    std::vector<std::pair<size_t, QByteArray>> readsHeld;
};

// A connection is used by the thread that opened it only.
QHash<PGconn*, Pipeline>& pipelines()
{
    thread_local QHash<PGconn*, Pipeline> all;
    return all;
}

void clearReads(Pipeline& pipeline)
{
    for (PGresult* result : std::as_const(pipeline.reads))
        PQclear(result);
    pipeline.reads.clear();
}

// What a failed statement's result says, as the engine layer throws it.
QSqlError errorOf(PGconn* connection, const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(connection));
    return QSqlError(
        QString(), message.trimmed(), QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
}

[[noreturn]] void throwError(PGconn* connection, const QSqlError& error, const QString& shown)
{
    const QString text = u"%1\n[%2]"_s.arg(error.text(), shown);
    if (PQstatus(connection) == CONNECTION_BAD)
        throwLinkLost(text);
    throwFailure(Engine::postgres(), error, text);
}

bool sent(int done)
{
    return done == 1;
}

// Sends one statement into the pipeline, prepared first when `prepare`; false when the
// connection took none.
bool send(PGconn* connection, const HeldStatement& statement, bool prepare)
{
    std::vector<const char*> pointers(statement.values.size());
    for (size_t i = 0; i < statement.values.size(); ++i)
        pointers[i] = statement.values[i].null ? nullptr : statement.values[i].text.constData();
    if (statement.name.isEmpty()) {
        return sent(PQsendQueryParams(connection, statement.text.constData(), int(pointers.size()), nullptr,
            pointers.data(), nullptr, nullptr, 0));
    }
    if (prepare && !sent(PQsendPrepare(connection, statement.name.constData(), statement.text.constData(), 0, nullptr)))
        return false;
    return sent(PQsendQueryPrepared(
        connection, statement.name.constData(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0));
}

// The next result of the pipeline and the null that ends it; null when the link broke.
PGresult* nextResult(PGconn* connection)
{
    PGresult* result = PQgetResult(connection);
    if (result) {
        // A statement's results end with a null, the sync's result does not.
        if (PQresultStatus(result) != PGRES_PIPELINE_SYNC) {
            while (PGresult* more = PQgetResult(connection))
                PQclear(more);
        }
    }
    return result;
}

bool succeeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

QByteArray readKey(const QByteArray& text, const std::vector<ServerValue>& values)
{
    QByteArray key = text;
    for (const ServerValue& value : values) {
        key += '\0';
        key += value.null ? QByteArrayLiteral("N") : 'V' + QByteArray::number(value.text.size()) + ':' + value.text;
    }
    return key;
}

void hold(PGconn* connection, HeldStatement statement)
{
    Pipeline& pipeline = pipelines()[connection];
    if (statement.changesRows) {
        // Reads held before it are still sent, but what they find is no longer so once it ran.
        clearReads(pipeline);
        pipeline.readsHeld.clear();
    }
    pipeline.held.push_back(std::move(statement));
}

bool holds(PGconn* connection)
{
    const auto found = pipelines().constFind(connection);
    return found != pipelines().cend() && !found->held.empty();
}

bool holdsChecks(PGconn* connection)
{
    const auto found = pipelines().constFind(connection);
    if (found == pipelines().cend())
        return false;
    for (const HeldStatement& statement : found->held) {
        if (statement.check)
            return true;
    }
    return false;
}

void holdRead(PGconn* connection, HeldStatement read)
{
    Pipeline& pipeline = pipelines()[connection];
    read.changesRows = false;
    pipeline.readsHeld.emplace_back(pipeline.held.size(), readKey(read.text, read.values));
    pipeline.held.push_back(std::move(read));
}

PGresult* takeRead(PGconn* connection, const QByteArray& key)
{
    const auto found = pipelines().find(connection);
    if (found == pipelines().end())
        return nullptr;
    // Asked for ahead and not sent yet: it goes now, with what is held before and after it.
    if (!found->reads.contains(key)
        && std::any_of(found->readsHeld.cbegin(), found->readsHeld.cend(),
            [&key](const auto& read) { return read.second == key; }))
        sendHeld(connection);
    // Kept for a read of the same text and values again (two checks of the same month's closures):
    // it would find the same rows while nothing was written.
    const PGresult* kept = pipelines()[connection].reads.value(key);
    return kept ? PQcopyResult(kept, PG_COPYRES_ATTRS | PG_COPYRES_TUPLES) : nullptr;
}

void dropReads(PGconn* connection)
{
    const auto found = pipelines().find(connection);
    if (found != pipelines().end())
        clearReads(*found);
}

void dropHeld(PGconn* connection)
{
    const auto found = pipelines().find(connection);
    if (found == pipelines().end())
        return;
    found->held.clear();
    found->readsHeld.clear();
    clearReads(*found);
}

bool dropHeldFrom(PGconn* connection, const QByteArray& text)
{
    const auto found = pipelines().find(connection);
    if (found == pipelines().end())
        return false;
    std::vector<HeldStatement>& held = found->held;
    // The last of that text: a savepoint of the same name released before it may be held too.
    const auto last = std::find_if(held.rbegin(), held.rend(),
        [&text](const HeldStatement& statement) { return statement.name.isEmpty() && statement.text == text; });
    const bool wasHeld = last != held.rend();
    const auto from = wasHeld ? std::prev(last.base()) : held.begin();
    const size_t kept = size_t(from - held.begin());
    held.erase(from, held.end());
    std::erase_if(found->readsHeld, [kept](const auto& read) { return read.first >= kept; });
    clearReads(*found);
    return wasHeld;
}

void forgetPipeline(PGconn* connection)
{
    dropHeld(connection);
    pipelines().remove(connection);
}

PGresult* sendHeld(PGconn* connection, HeldStatement* last)
{
    Pipeline& pipeline = pipelines()[connection];
    std::vector<HeldStatement> statements = std::move(pipeline.held);
    std::vector<std::pair<size_t, QByteArray>> reads = std::move(pipeline.readsHeld);
    pipeline.held.clear();
    pipeline.readsHeld.clear();
    if (last && last->changesRows) {
        clearReads(pipeline);
        reads.clear();
    }
    if (last)
        statements.push_back(std::move(*last));
    if (statements.empty())
        return nullptr;

    // What the Qt driver left of its last statement goes first, as libpq's own PQexec lets it go.
    while (PGresult* left = PQgetResult(connection))
        PQclear(left);
    if (PQenterPipelineMode(connection) != 1)
        throwError(connection, errorOf(connection, nullptr), QString::fromUtf8(statements.front().text));
    const auto leave = [connection] {
        // Whatever the server still sends for the pipeline is read, so that the connection is
        // idle again for the next statement.
        for (int nulls = 0; PQpipelineStatus(connection) != PQ_PIPELINE_OFF && PQexitPipelineMode(connection) != 1;) {
            PGresult* result = PQgetResult(connection);
            if (result) {
                nulls = 0;
                PQclear(result);
            } else if (++nulls > 2 || PQstatus(connection) == CONNECTION_BAD) {
                break;
            }
        }
    };
    // A statement not on the server yet is prepared before its first run of the pipeline.
    std::vector<bool> preparing(statements.size(), false);
    QSet<QByteArray> preparedHere;
    for (size_t i = 0; i < statements.size(); ++i) {
        const HeldStatement& statement = statements[i];
        preparing[i] = !statement.name.isEmpty() && statement.prepared && !*statement.prepared
            && !preparedHere.contains(statement.name);
        if (preparing[i])
            preparedHere.insert(statement.name);
        if (!send(connection, statement, preparing[i])) {
            const QSqlError error = errorOf(connection, nullptr);
            leave();
            throwError(connection, error, statement.shown);
        }
    }
    if (PQpipelineSync(connection) != 1) {
        const QSqlError error = errorOf(connection, nullptr);
        leave();
        throwError(connection, error, statements.front().shown);
    }

    // Every result is read before anything is thrown: the first failure, else the first check
    // that threw, is thrown once the connection is idle again.
    std::optional<std::pair<QSqlError, QString>> failure;
    std::exception_ptr checkFailed;
    PGresult* lastResult = nullptr;
    size_t nextRead = 0;
    bool broken = false;
    for (size_t i = 0; i < statements.size(); ++i) {
        HeldStatement& statement = statements[i];
        if (preparing[i]) {
            PGresult* prepared = broken ? nullptr : nextResult(connection);
            if (!prepared) {
                broken = true;
            } else if (PQresultStatus(prepared) == PGRES_COMMAND_OK) {
                *statement.prepared = true;
            } else if (!failure && PQresultStatus(prepared) != PGRES_PIPELINE_ABORTED) {
                failure.emplace(errorOf(connection, prepared), statement.shown);
            }
            PQclear(prepared);
        }
        PGresult* result = broken ? nullptr : nextResult(connection);
        if (!result) {
            broken = true;
            if (!failure)
                failure.emplace(errorOf(connection, nullptr), statement.shown);
            continue;
        }
        const bool read = nextRead < reads.size() && reads[nextRead].first == i;
        if (read)
            ++nextRead;
        if (!succeeded(result)) {
            if (!failure && PQresultStatus(result) != PGRES_PIPELINE_ABORTED)
                failure.emplace(errorOf(connection, result), statement.shown);
            PQclear(result);
            continue;
        }
        if (statement.check && !failure && !checkFailed) {
            try {
                statement.check(QByteArray(PQcmdTuples(result)).toInt());
            } catch (...) {
                checkFailed = std::current_exception();
            }
        }
        if (read && !failure && !checkFailed) {
            PQclear(pipeline.reads.take(reads[nextRead - 1].second));
            pipeline.reads.insert(reads[nextRead - 1].second, result);
        } else if (last && i + 1 == statements.size()) {
            lastResult = result;
        } else {
            PQclear(result);
        }
    }
    if (!broken) {
        PGresult* sync = PQgetResult(connection);
        PQclear(sync);
    }
    leave();
    if (failure || checkFailed) {
        PQclear(lastResult);
        clearReads(pipeline);
        if (failure)
            throwError(connection, failure->first, failure->second);
        std::rethrow_exception(checkFailed);
    }
    return lastResult;
}

} // namespace pg::db::engine::detail
