/*
 * Lists the ports of the ALSA sequencer and plays MIDI messages to one of them. SequencerPorts
 * opens a short-lived client for its query. TSequencerMidiSink keeps its client, own port and
 * encoder in TState between Open and Close: Open connects the own port to the chosen one, and Send
 * turns wire bytes into an event for the port's subscribers. SetVolume and the silencing in Close
 * go through Send too.
 */
#include "platform/sound/SoundBackEnds.h"

#include <alsa/asoundlib.h>

#include <algorithm>

#include "platform/rtl/Exceptions.h"

namespace nv::sound {

namespace {

constexpr const char *kClientName = "Notavio Pressa";

std::string AlsaReason(int Error)
{
  return snd_strerror(Error);
}

} // namespace

// Gives an empty list when the sequencer cannot be opened, the same as when no port fits.
std::vector<TSequencerPort> SequencerPorts(bool Writable)
{
  SilenceAlsaErrors();
  std::vector<TSequencerPort> Ports;
  snd_seq_t *Seq = nullptr;
  if (snd_seq_open(&Seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
    return Ports;
  const int Self = snd_seq_client_id(Seq);
  // Both bits are required below: a port that can be written but not subscribed to is left out,
  // since the sink reaches its port by a subscription.
  const unsigned Caps = Writable ? SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE
                                 : SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
  snd_seq_client_info_t *Client = nullptr;
  snd_seq_port_info_t *Port = nullptr;
  snd_seq_client_info_malloc(&Client);
  snd_seq_port_info_malloc(&Port);
  // The queries look for the next higher number, so -1 starts before the first client, and
  // likewise before the first port of each client.
  snd_seq_client_info_set_client(Client, -1);
  while (snd_seq_query_next_client(Seq, Client) >= 0) {
    const int Id = snd_seq_client_info_get_client(Client);
    if (Id == SND_SEQ_CLIENT_SYSTEM || Id == Self)
      continue;
    snd_seq_port_info_set_client(Port, Id);
    snd_seq_port_info_set_port(Port, -1);
    while (snd_seq_query_next_port(Seq, Port) >= 0) {
      const unsigned Have = snd_seq_port_info_get_capability(Port);
      if ((Have & Caps) != Caps || (Have & SND_SEQ_PORT_CAP_NO_EXPORT))
        continue;
      Ports.push_back({Id, snd_seq_port_info_get_port(Port),
                       std::string(snd_seq_client_info_get_name(Client)) + ": " +
                           snd_seq_port_info_get_name(Port)});
    }
  }
  snd_seq_port_info_free(Port);
  snd_seq_client_info_free(Client);
  snd_seq_close(Seq);
  return Ports;
}

struct TSequencerMidiSink::TState
{
  snd_seq_t *Seq = nullptr;
  snd_midi_event_t *Encoder = nullptr;
  size_t EncoderSize = 0;
  int OwnPort = -1;
};

TSequencerMidiSink::TSequencerMidiSink(TSequencerPort Port)
    : FPort(std::move(Port)), F(std::make_unique<TState>())
{
}

// Closing twice does no harm: Close returns at once when there is no client.
TSequencerMidiSink::~TSequencerMidiSink()
{
  Close();
}

void TSequencerMidiSink::Open()
{
  if (F->Seq)
    return;
  SilenceAlsaErrors();
  int Error = snd_seq_open(&F->Seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);
  if (Error < 0) {
    // Leaves the sink closed, so that a later Open tries again.
    F->Seq = nullptr;
    throw Exception("The MIDI sequencer cannot be opened: " + AlsaReason(Error));
  }
  snd_seq_set_client_name(F->Seq, kClientName);
  F->OwnPort = snd_seq_create_simple_port(
      F->Seq, "Output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  // A failed port creation passes its own error code on, and the steps after it are skipped.
  Error = F->OwnPort < 0 ? F->OwnPort
                         : snd_seq_connect_to(F->Seq, F->OwnPort, FPort.Client, FPort.Port);
  if (Error >= 0) {
    F->EncoderSize = 256;
    Error = snd_midi_event_new(F->EncoderSize, &F->Encoder);
  }
  if (Error < 0) {
    // Error is kept in a local because Close resets the state. With no encoder made yet, Close
    // sends nothing.
    Close();
    throw Exception("\"" + FPort.Name + "\" cannot be opened: " + AlsaReason(Error));
  }
  snd_midi_event_no_status(F->Encoder, 1);
}

void TSequencerMidiSink::Close()
{
  if (!F->Seq)
    return;
  // Whatever still sounds on the device stops with us.
  for (uint8_t Channel = 0; Channel < 16; ++Channel) {
    // Controller 120 is All Sound Off: channel 3 gets B3 78 00. It has to go out while the client
    // and encoder still exist.
    const uint8_t Off[3] = {static_cast<uint8_t>(0xB0 | Channel), 120, 0};
    if (F->Encoder)
      Send(Off, 3);
  }
  snd_seq_drain_output(F->Seq);
  if (F->Encoder)
    snd_midi_event_free(F->Encoder);
  snd_seq_close(F->Seq);
  *F = TState{};
}

// Takes one complete message per call, as a single event is encoded and sent. Before Open and
// after Close messages are ignored.
void TSequencerMidiSink::Send(const uint8_t *Message, size_t Length)
{
  if (!F->Seq || !F->Encoder || Length == 0)
    return;
  // A long system exclusive message must fit the encoder's buffer to become one event. The larger
  // size is kept for later messages.
  if (Length > F->EncoderSize) {
    if (snd_midi_event_resize_buffer(F->Encoder, Length) < 0)
      return;
    F->EncoderSize = Length;
  }
  // Clears what an incomplete earlier message may have left behind.
  snd_midi_event_reset_encode(F->Encoder);
  snd_seq_event_t Event;
  snd_seq_ev_clear(&Event);
  const long Used = snd_midi_event_encode(F->Encoder, Message, static_cast<long>(Length), &Event);
  if (Used <= 0 || Event.type == SND_SEQ_EVENT_NONE)
    return;
  snd_seq_ev_set_source(&Event, F->OwnPort);
  snd_seq_ev_set_subs(&Event);
  // Bypasses the sequencer's queues, so the event is delivered now instead of at a scheduled time.
  snd_seq_ev_set_direct(&Event);
  snd_seq_event_output_direct(F->Seq, &Event);
}

void TSequencerMidiSink::SetVolume(uint16_t Left, uint16_t Right)
{
  // The universal Master Volume message has one level, so the sides are averaged. 65535 on both
  // gives 16383, sent as 7F 7F; 32768 on both gives 8192, sent as 00 40, low seven bits first.
  const unsigned Level = (unsigned{Left} + Right) / 2 >> 2; // 14 bits
  const uint8_t Master[8] = {0xF0,
                             0x7F,
                             0x7F,
                             0x04,
                             0x01,
                             static_cast<uint8_t>(Level & 0x7F),
                             static_cast<uint8_t>(Level >> 7),
                             0xF7};
  Send(Master, sizeof Master);
}

} // namespace nv::sound
