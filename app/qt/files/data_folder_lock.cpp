// A lock file left by a process that died is stale by its process id, so a
// crash never keeps the next start out; the local server's name comes from
// the folder's canonical path, so "dir" and "./dir" meet.
#include "app/qt/files/data_folder_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace app {

namespace {

constexpr int kAnswerMs = 3000;
const char kRaise[] = "raise\n";

QString canonicalFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

DataFolderLock::DataFolderLock(const QString& folder, QObject* parent)
    : QObject(parent), m_name(serverName(folder)),
      m_lock(QDir(folder).filePath(QStringLiteral("mathloom.lock"))) {
    // Held for as long as the window is open: only a dead holder makes it stale.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::~DataFolderLock() {
    if (m_server) m_server->close();
    if (m_lock.isLocked()) m_lock.unlock();
}

QString DataFolderLock::serverName(const QString& folder) {
    QString path = canonicalFolder(folder);
#ifdef Q_OS_WIN
    path = path.toLower();
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("mathloom-") + QString::fromLatin1(hash.left(24));
}

DataFolderLock::Outcome DataFolderLock::acquire() {
    if (m_lock.isLocked()) return Outcome::Holding;
    if (m_lock.tryLock(0)) {
        listen();
        return Outcome::Holding;
    }
    if (m_lock.error() != QLockFile::LockFailedError) return Outcome::Unlockable;

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kAnswerMs)) return Outcome::OtherUnreachable;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kAnswerMs)) return Outcome::OtherUnreachable;
    // The holder answers once it has taken the request, so the caller may exit.
    if (!socket.waitForReadyRead(kAnswerMs)) return Outcome::OtherUnreachable;
    socket.disconnectFromServer();
    return Outcome::OtherRaised;
}

void DataFolderLock::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a holder that died; safe to remove while we hold the lock.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) return; // later starts then report OtherUnreachable
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->readAll().contains('\n')) return;
                peer->write("ok\n");
                peer->flush();
                emit raiseRequested();
            });
        }
    });
}

} // namespace app
