// The ALSA sequencer: the ports that hardware and software synthesizers
// offer, listed by client and port name, and a back end that sends to one
// of them. On a machine without the sequencer (or without the sound module,
// SoundModule.h) the lists are empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiSink.h"

namespace nv {

struct TSequencerPort
{
  int Client = 0;
  int Port = 0;
  std::string Name; // "client name: port name"
};

// Ports that take messages (Writable) or give them, other than the system's
// and our own; empty without a sequencer.
std::vector<TSequencerPort> SequencerPorts(bool Writable);

// A back end that sends to Port. Its Open makes our own port and connects
// it to the device's, raising with ALSA's reason; messages are sent at once,
// without waiting (dropped when the sequencer's buffer is full); its volume
// is the universal Master Volume message. Raises ESoundModuleError.
std::unique_ptr<TMidiSink> NewSequencerMidiSink(const TSequencerPort &Port);

} // namespace nv
