#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <memory>

namespace server {

// A request body as it arrives: kept in memory while it is small, written on to a temporary file
// of its own (removed with the request) once it outgrows that, so that large uploads never sit in
// memory. Nothing is reserved from the length the sender declares.
struct SpooledBody
{
    // Bodies up to this size stay in memory.
    static constexpr qsizetype MemoryBytes = 1024 * 1024;

    struct value_type
    {
        QByteArray memory;                    // the body, while it is small
        std::shared_ptr<QTemporaryFile> file; // the body, once it is not
        std::uint64_t size = 0;
    };

    static std::uint64_t size(const value_type &body) { return body.size; }

    class reader
    {
    public:
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields> &, value_type &body) : FBody(body)
        {
        }

        void init(const boost::optional<std::uint64_t> &, boost::system::error_code &error) { error = {}; }

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence &buffers, boost::system::error_code &error)
        {
            std::size_t taken = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                if (!append(static_cast<const char *>(buffer.data()), static_cast<qsizetype>(buffer.size()))) {
                    error = boost::beast::http::error::body_limit;
                    return taken;
                }
                taken += buffer.size();
            }
            error = {};
            return taken;
        }

        void finish(boost::system::error_code &error)
        {
            error = {};
            if (FBody.file && !FBody.file->flush())
                error = boost::beast::http::error::body_limit;
        }

    private:
        bool append(const char *data, qsizetype size)
        {
            FBody.size += static_cast<std::uint64_t>(size);
            if (!FBody.file && FBody.memory.size() + size <= MemoryBytes) {
                FBody.memory.append(data, size);
                return true;
            }
            if (!FBody.file) {
                auto file = std::make_shared<QTemporaryFile>(
                    QDir(QDir::tempPath()).filePath(QStringLiteral("tessaria-body-XXXXXX")));
                if (!file->open())
                    return false;
                if (file->write(FBody.memory) != FBody.memory.size())
                    return false;
                FBody.memory = QByteArray();
                FBody.file = std::move(file);
            }
            return FBody.file->write(data, size) == size;
        }

        value_type &FBody;
    };
};

} // namespace server
