#pragma once
#include <QSqlDatabase>
#include <QString>

namespace zv
{

// The data module: owns the one connection to the main file zvmember.db, with
// the scratch file temp.db attached to it so that scratch lines move into
// document tables inside the same transaction. Windows and operations take
// the handle from here and own their queries; nothing else is shared.
class TDM
{
public:
    // Opens (creating when missing) both files in folder. Throws DbError or
    // UserError (a file of a newer program) with the text to show.
    explicit TDM(const QString &folder);
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The main connection; every transaction of every subsystem runs here.
    QSqlDatabase ADOC1() const;
    // The scratch tables are reached through the same handle (schema "scratch").
    QSqlDatabase ADOC2() const { return ADOC1(); }

    bool isConnected() const;
    void connect();    // (re)opens both files; throws on failure
    void disconnect(); // closes the connection; the handle stays registered

    QString folder() const { return m_folder; }
    QString mainPath() const;
    QString scratchPath() const;

    // The program's data folder: the executable's folder when writable, else
    // the per-user data folder. Photos go in pic/, backups in backup/ under it.
    static QString dataFolder();

    static constexpr const char *MainFileName = "zvmember.db";
    static constexpr const char *ScratchFileName = "temp.db";

private:
    QString m_folder;
    QString m_connectionName;
};

} // namespace zv
