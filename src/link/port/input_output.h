#pragma once

#include "hostsdk/mp_port_list.h"
#include "link/memapi/midi_port_accessor.h"
#include "link/memapi/midi_proxy_in_out.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>

class IMPEventSink;
class IMPMIDIConnection;
class IMPMIDIPortList;
class IUnknown;
class TMemAPIBasic;

// The selected port of one direction: the host's id (0 for none, or for a selected port that the
// host's list no longer holds), its identity, and whether the host's connection service has granted
// it to the editor.
struct MIDIPortSelection {
    std::int32_t id = 0;
    QUuid uuid;
    bool acquired = false;
};

// What the link needs of the editor object that creates it.
class TMIDILinkOwner {
public:
    // The host object the editor is connected to, asked for the host's port services; may be null.
    virtual IUnknown* hostObject() const = 0;
    // The editor object as the holder of ports towards the host's connection service.
    virtual IUnknown* editorObject() = 0;

protected:
    ~TMIDILinkOwner() = default;
};

// The editor's link to the host's MIDI ports. It reads the host's port lists, keeps the selected port
// of each direction (acquired from the host's connection service), hands complete system-exclusive
// messages from the event filter to its reader (the memory API), and sends the memory API's messages
// to the host's event sink. Its three faces: a QObject, the TMIDIProxyInOut through which the memory
// API sends and receives (the memory API owns the link through it), and the IMIDIPortAccessor through
// which the System Setup dialog lists and names ports. Destroying it, through either face, releases
// the ports it holds.
//
// Threads: sendMIDI may be called from any thread and receiveMIDI runs on the host's MIDI input
// thread; the port lists, maps and selections change on the user-interface thread only.
class TInputOutput : public QObject, public TMIDIProxyInOut, public IMIDIPortAccessor {
    Q_OBJECT

public:
    static constexpr const char* kUnknownPortName = "<unknown port name>";

    // Keeps the owner and the sink (not referenced: the editor object holds the sink's reference) and
    // reads the port lists. Either may be null: without an owner there are no host services.
    TInputOutput(TMIDILinkOwner* owner, IMPEventSink* sink);
    ~TInputOutput() override;

    TInputOutput(const TInputOutput&) = delete;
    TInputOutput& operator=(const TInputOutput&) = delete;

    // Reads both port lists again and rebuilds the maps; the services are asked for again. The
    // selections stay: selecting the same ports again afterwards makes their ids and acquisitions
    // follow the new lists.
    void refreshPortLists();
    // The object that receives the incoming messages and whose user online switch gates sending.
    void setMIDIReader(TMemAPIBasic* reader);
    TMemAPIBasic* midiReader() const { return m_reader.load(std::memory_order_acquire); }

    // ---- TMIDIProxyInOut

    // Hands one complete message (F0 ... F7) to the reader; 0 without one.
    int receiveMIDI(int length, const UINT8* data) override;
    // Sends one complete message (F0 ... F7) to the host as one event on the output port, without its
    // leading F0. Nothing is sent (false) unless a reader is set and the user's online switch is on, a
    // sink is held and an output port of the host's list is selected; true when the host took it.
    bool sendMIDI(int length, const UINT8* data) override;
    void selectedPort(QUuid* out, int direction) override;
    // Selects the input, then the output port; answers 0.
    int selectPorts(const QUuid& input, const QUuid& output) override;

    // ---- IMIDIPortAccessor

    void release() override;
    void portUuidByText(QUuid* out, const QString& text, bool output) override;
    void portTextByUuid(QString* out, const QUuid& uuid) override;
    int portCount(bool output) override;
    QMap<QUuid, QString> portMap(bool output) override;

    // ---- Ports

    // The first port of that direction's list with the identity: true and its id, else false and 0.
    bool findPort(const QUuid& uuid, bool output, std::int32_t* id) const;
    // Makes the port the selection of its direction, acquiring, moving or releasing the host's grant.
    void selectPort(const QUuid& uuid, bool output);
    const MIDIPortSelection& selection(bool output) const { return output ? m_outputSelection : m_inputSelection; }

    // The sequence number the next sent event will carry (one counter for the whole process).
    static std::uint64_t nextSequenceNumber();

private:
    void releasePort(MIDIPortSelection& selection);
    HRESULT connectPort(int operation, const QUuid& port);
    void releaseServices();
    static void freePortList(MPPortList& list);

    IMPEventSink* const m_sink;
    IMPMIDIPortList* m_portList = nullptr;     // referenced
    IMPMIDIConnection* m_connection = nullptr; // referenced
    std::atomic<TMemAPIBasic*> m_reader{nullptr};
    TMIDILinkOwner* const m_owner;
    MPPortList m_inputList;
    MPPortList m_outputList;
    MIDIPortSelection m_inputSelection;
    MIDIPortSelection m_outputSelection;
    QMap<QUuid, QString> m_inputMap;
    QMap<QUuid, QString> m_outputMap;
    // The output selection's id as the senders read it, from any thread.
    std::atomic<std::int32_t> m_outputPortId{0};
};
