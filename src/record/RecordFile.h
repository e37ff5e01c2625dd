// A recording or export file: opened for reading and writing, created when
// missing ("open always"), held under an exclusive lock so no second writer
// (another instance, an export, the other recording) can open it, and written
// record by record, each in one write at the end of the file. A record that
// does not reach the file whole is cut off again, so the file only ever holds
// whole records.
#pragma once

#include <string>
#include <string_view>

namespace koral {

class CRecordFile {
public:
    CRecordFile() = default;
    ~CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    // Opens `path`, closing what was open. False when it cannot be opened,
    // is not a plain file, or another writer holds it (Error() tells why).
    bool Open(const std::string& path);
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // The file was there before Open.
    bool Existed() const { return m_existed; }
    // The system error number of the last failure, 0 after a success.
    int Error() const { return m_error; }

    // Empties the file (the "No" answer: overwrite).
    bool Truncate();
    // Appends `bytes` in one write. When not all of them reach the file, the
    // file is cut back to its size before, and false is returned.
    bool Write(std::string_view bytes);
    // What was written reaches the disk (fdatasync) before this returns;
    // nothing to do when nothing was written since the last time. Close
    // does it too.
    bool Sync();
    bool HasUnsyncedWrites() const { return m_unsynced; }

private:
    int m_fd = -1;
    std::string m_path;
    bool m_existed = false;
    int m_error = 0;
    bool m_unsynced = false;  // written since the last Sync
};

}  // namespace koral
