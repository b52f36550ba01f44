/*
 * Finds this process's connected TCP sockets by walking /proc/self/fd and asking each descriptor
 * for its local and peer address. findConnection stops at the first visit that returns true.
 * resetConnection stops at the exact port pair it was given. closeConnectionsTo always returns
 * false, so it visits every socket and shuts down each one whose local port matches.
 */
#include "Connections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <functional>

namespace {

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// Calls visit(fd, localPort, remotePort) for each connected TCP socket until it returns true.
bool findConnection(const std::function<bool(int, int, int)> &visit)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool found = false;
    while (!found) {
        const dirent *entry = readdir(dir);
        if (!entry)
            break;
        // The "." and ".." entries parse to 0 and are skipped with stdin, stdout and stderr; the
        // directory's own descriptor is skipped as well.
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir))
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Descriptors that are not sockets, and sockets with no peer such as listening ones, fail
        // one of these calls and are passed over.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        const int localPort = portOf(local);
        const int remotePort = portOf(peer);
        if (localPort > 0 && remotePort > 0)
            found = visit(fd, localPort, remotePort);
    }
    closedir(dir);
    return found;
}

} // namespace

bool resetConnection(int localPort, int remotePort)
{
    return findConnection([&](int fd, int local, int remote) {
        if (local != localPort || remote != remotePort)
            return false;
        // No lingering: the close that follows sends a reset instead of waiting for the peer.
        linger noLinger{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        // shutdown rather than close leaves the descriptor with its owner, which closes it later;
        // the linger setting then applies to that close.
        shutdown(fd, SHUT_RDWR);
        return true;
    });
}

void closeConnectionsTo(int serverPort)
{
    findConnection([serverPort](int fd, int local, int) {
        // Accepted sockets carry the server's port as their local port; the listening socket
        // itself was already skipped because it has no peer.
        if (local == serverPort)
            shutdown(fd, SHUT_RDWR);
        return false;
    });
}
