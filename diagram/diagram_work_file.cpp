/*
 * Opens a work file read-only through a record store, wraps it in the shared reader and turns
 * reader errors into FatalError with the program's messages. The constructor checks the status
 * word before it reads the short header. The readers of the full header, the planes and the
 * iteration slot each catch WorkFileError and route it through fail. fail puts the file line in
 * front of the message for most faults. The free helpers compare two headers and build the screen
 * lines that name a file.
 */
#include "diagram/diagram_work_file.hpp"

#include <cctype>
#include <optional>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "diagram/diagram_messages.hpp"

namespace sheet::diagram {

namespace {

// The file opened read-only on a channel of its own; a file that cannot be opened ends the
// program with the file's name, the system's error number and the message that the output step
// was not executed.
RecordStore open_store(const NameField& name, StoreNameRule rule) {
    RecordStore store(rule);
    // Any result other than kOk ends the program; the message carries the file's field and the
    // store's last error.
    if (store.open('t', name.field()) != RecordStore::kOk) {
        throw FatalError(open_failure_report(name.field(), store.last_error()) + std::string(message::kNotExecuted));
    }
    return store;
}

WorkFileReader open_reader(const NameField& name, StoreNameRule rule) {
    RecordStore store = open_store(name, rule);
    // The path is read from the store in its own statement, before the store is moved into the
    // reader.
    std::string path = store.file_name(name.field());
    return WorkFileReader::from_store(std::move(store), std::move(path));
}

}  // namespace

bool same_model(const WorkHead& a, const WorkHead& b) {
    // Exact float equality on T, DX and DY: a period or spacing that differs in its last bit
    // counts as another model.
    return a.creator_tag == b.creator_tag && a.title == b.title && a.T == b.T && a.NX == b.NX && a.NY == b.NY &&
           a.DX == b.DX && a.DY == b.DY;
}

std::string header_note(const WorkHead& h) {
    static const fmt::EditList note("(3/,' ',A16,2/,' ',A80,2/,' ',7X,'T=',F11.5,' s ')");
    return note.write({h.creator_tag, h.title, h.T});
}

char polarization_letter(const WorkHead& h) {
    // The cast through unsigned char is needed because std::toupper is undefined for negative
    // values other than EOF.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(h.polarization)));
}

std::string file_line(const NameField& name) {
    static const fmt::EditList line("(3A)");
    return line.write({" <<<  File= ", name.field(), "  >>>"});
}

DiagramWorkFile::DiagramWorkFile(const NameField& name, StoreNameRule rule)
    : name_(name), reader_(open_reader(name, rule)) {
    // An incomplete file is rejected before any header is parsed, and this message has no file
    // line in front.
    if (reader_.status_word() != kCompleteStatus) {
        throw FatalError(std::string(message::kNotExecuted));
    }
    try {
        short_ = reader_.head();
    } catch (const WorkFileError& error) {
        fail(error);
    }
}

WorkHeader DiagramWorkFile::full_header() {
    try {
        return reader_.header();
    } catch (const WorkFileError& error) {
        fail(error);
    }
}

std::vector<float> DiagramWorkFile::real_plane(RealBlock block, int sheet) {
    try {
        return reader_.read(block, sheet);
    } catch (const WorkFileError& error) {
        fail(error);
    }
}

std::vector<Complex> DiagramWorkFile::complex_plane(ComplexBlock block) {
    ComplexPlane parts;
    try {
        parts = reader_.read(block);
    } catch (const WorkFileError& error) {
        fail(error);
    }
    // Pairs re[k] with im[k] into one complex value; the plane takes the size of the real parts.
    std::vector<Complex> plane(parts.re.size());
    for (std::size_t k = 0; k < plane.size(); ++k) {
        plane[k] = {parts.re[k], parts.im[k]};
    }
    return plane;
}

IterateSlot DiagramWorkFile::newest_slot() {
    try {
        return reader_.newest_slot();
    } catch (const WorkFileError& error) {
        fail(error);
    }
}

void DiagramWorkFile::fail(std::string_view message) const {
    throw FatalError(file_line(name_) + std::string(message));
}

void DiagramWorkFile::fail(const WorkFileError& error) const {
    // Truncated and NotFinite get the file line in front. An unknown creator and an incomplete
    // file end without it. Every fail throws, so no case runs into the next. The faults that break
    // out of the switch end with the no-work-file message.
    switch (error.fault()) {
        case WorkFault::Truncated:
            fail(message::kIncomplete);
        case WorkFault::NotFinite:
            fail(message::kNotFinite);
        case WorkFault::UnknownCreator:
            throw FatalError(std::string(message::kUnknownProgram));
        case WorkFault::NotComplete:
            throw FatalError(std::string(message::kNotExecuted));
        case WorkFault::CannotOpen:
        case WorkFault::Damaged:
        case WorkFault::GridTooLarge:
            break;
    }
    fail(message::kNotWorkFile);
}

}  // namespace sheet::diagram
