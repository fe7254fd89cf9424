/*
 * Answers two questions and keeps no state between calls: which local user opened a loopback TCP
 * connection, and whether a named file is one of the programs that may be updated. The first is
 * put to the kernel over a netlink socket, the second to the file system by comparing resolved
 * paths. Both fail closed: no answer or no match gives nullopt or an empty string.
 */
#include "update/service/ServiceChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<uid_t> LoopbackPeerUid(quint32 aPeerAddress, quint16 aPeerPort, quint32 aServerAddress,
                                     quint16 aServerPort)
{
    // One exact lookup of the connection in the kernel's socket table (sock_diag), from the
    // client's side: its owner is the user who opened it.
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    struct
    {
        nlmsghdr Header;
        inet_diag_req_v2 Request;
    } message{};
    message.Header.nlmsg_len = sizeof message;
    message.Header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.Header.nlmsg_flags = NLM_F_REQUEST;
    message.Request.sdiag_family = AF_INET;
    message.Request.sdiag_protocol = IPPROTO_TCP;
    // One bit per TCP state, all set, so the socket is found whatever state it has reached.
    message.Request.idiag_states = ~0u;
    message.Request.id.idiag_sport = htons(aPeerPort);
    message.Request.id.idiag_dport = htons(aServerPort);
    message.Request.id.idiag_src[0] = htonl(aPeerAddress);
    message.Request.id.idiag_dst[0] = htonl(aServerAddress);
    message.Request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.Request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<uid_t> uid;
    // One second at most for the answer, so that a missing reply cannot block the caller for good.
    timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof message)) {
        alignas(nlmsghdr) char buffer[8192];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            auto *header = reinterpret_cast<nlmsghdr *>(buffer);
            int left = static_cast<int>(n);
            for (; NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
                // An error reply, as when no such socket exists, has another type and is passed
                // over, which leaves uid empty.
                if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                    header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                    continue;
                const auto *answer = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
                if (ntohs(answer->id.idiag_sport) == aPeerPort && ntohs(answer->id.idiag_dport) == aServerPort) {
                    uid = answer->idiag_uid;
                    break;
                }
            }
        }
    }
    ::close(fd);
    return uid;
}

QString AllowedProgram(const QString &aFileName, const QStringList &aAllowed)
{
    if (aFileName.isEmpty())
        return QString();
    const QFileInfo info(aFileName);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return QString();
    // The allowed paths are resolved anew on each call, so a link that was re-pointed counts with
    // its present target. An allowed program that does not exist resolves to an empty path and
    // cannot equal canonical, which is not empty here.
    for (const QString &allowed : aAllowed)
        if (QFileInfo(allowed).canonicalFilePath() == canonical)
            return canonical;
    return QString();
}
