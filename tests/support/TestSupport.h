#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <QtGlobal>

#include <csignal>
#include <functional>
#include <optional>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// Helpers the tests share, with no widget among them: the tests of the core
// library use them too.
namespace TestSupport {

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// While it lives, files cannot grow past the limit, as on a full disk; the
// process gets an error back instead of a signal. Only Unix limits the size of a
// file so: elsewhere available() is false and the limit does nothing.
class FileSizeLimit
{
public:
#ifdef Q_OS_UNIX
    static constexpr bool available()
    {
        return true;
    }
    explicit FileSizeLimit(qint64 bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
#else
    static constexpr bool available()
    {
        return false;
    }
    explicit FileSizeLimit(qint64) {}
#endif
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

#ifdef Q_OS_UNIX
private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
#endif
};

// While it lives, a tmpfs of this many bytes is mounted over the folder: a disk
// that really fills up. Mounting takes the superuser, and Linux; mounted() says
// whether it could be done.
class SmallDisk
{
public:
    enum Access
    {
        Writable,
        ReadOnly // a folder no one may write to, the superuser included
    };
    SmallDisk(const QString& folder, qint64 bytes, Access access = Writable)
        : m_folder(QFile::encodeName(folder))
    {
#ifdef Q_OS_LINUX
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = mount("tmpfs", m_folder.constData(), "tmpfs", access == ReadOnly ? MS_RDONLY : 0,
                          options.constData()) == 0;
#else
        Q_UNUSED(bytes);
        Q_UNUSED(access);
#endif
    }
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const
    {
        return m_mounted;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Work a test must do as the user nobody (the superuser reads and writes every
// file, so only another user meets a file or folder it may not use) runs in a
// fresh process of the test program itself, started for that work alone.
// Forking the running test instead would copy it with whatever locks its other
// threads hold at that moment, and Qt in the copy could wait on one forever.
namespace ChildWork {

// A work's answer to its arguments and to what it reads from its input.
using Work = std::function<QByteArray(const QStringList& arguments, const QByteArray& input)>;

inline const char* const option = "--child-work";

// Called first in the test's main: when the program was started for one of the
// works, does it, writes its answer and returns the exit status.
inline std::optional<int> runIfAsked(int argc, char* argv[], const QMap<QString, Work>& works)
{
    if (argc < 3 || qstrcmp(argv[1], option) != 0)
        return std::nullopt;
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(3);
    const auto work = works.constFind(QString::fromLocal8Bit(argv[2]));
    if (work == works.constEnd())
        return 2;
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray answer = (*work)(arguments, input.readAll());
    QFile output;
    return output.open(stdout, QIODevice::WriteOnly) && output.write(answer) == answer.size() ? 0 : 1;
}

#ifdef Q_OS_UNIX
// A copy of a program in a folder of its own that every user may enter, gone
// with this object. Work done as the user nobody starts from such a copy: the
// build may lie where nobody may not go (root's home on a fresh Debian is
// closed to every other user), and then the program itself never starts.
class ReachableCopy
{
public:
    explicit ReachableCopy(const QString& program)
        : m_folder(QDir(QDir::tempPath()).filePath(QStringLiteral("easelcraft-program-XXXXXX")))
    {
        const QFileDevice::Permissions everyoneEnters = QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                        QFile::ReadOther | QFile::ExeOther;
        const QString path = m_folder.filePath(QFileInfo(program).fileName());
        if (!m_folder.isValid())
            m_error = QStringLiteral("no folder for a copy of the program: ") + m_folder.errorString();
        else if (!QFile::setPermissions(m_folder.path(), everyoneEnters))
            m_error = QStringLiteral("the copy's folder cannot be opened to every user");
        else if (QFile source(program); !source.copy(path))
            m_error = QStringLiteral("%1 cannot be copied: %2").arg(program, source.errorString());
        else if (!QFile::setPermissions(path, everyoneEnters & ~QFile::WriteOwner))
            m_error = QStringLiteral("the copy of the program cannot be made runnable by every user");
        else
            m_path = path;
    }

    // Empty when the copy could not be made; error() then says why.
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }

private:
    QTemporaryDir m_folder;
    QString m_path;
    QString m_error;
};

// Runs the named work as the user nobody and hands back its answer; a sentence
// saying so where it could not be run.
inline QByteArray asNobody(const QString& work, const QStringList& arguments, const QByteArray& input = {})
{
    const ReachableCopy program(QCoreApplication::applicationFilePath());
    if (program.path().isEmpty())
        return "the work could not be started: " + program.error().toUtf8();
    QProcess process;
    // Between the fork and the program's start only calls safe there are made.
    process.setChildProcessModifier([] {
        constexpr uid_t nobody = 65534;
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(3);
    });
    process.start(program.path(), QStringList{QLatin1String(option), work} + arguments);
    if (!process.waitForStarted(60000))
        return "the work could not be started: " + process.errorString().toUtf8();
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return "the work did not end.";
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() == 3)
        return "could not become the user nobody.";
    return process.readAllStandardOutput();
}
#endif

} // namespace ChildWork

} // namespace TestSupport
