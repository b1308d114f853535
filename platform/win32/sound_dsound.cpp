// platform/sound_device.h on Windows: DirectSound 8. The device, its primary
// buffer (which carries the format the device plays) and one looping
// secondary buffer, the ring that SoundOutput fills ahead of the play cursor.
// The opaque handles carry the DirectSound interfaces themselves.
//
// The secondary buffer is the ring of platform/sound_ring.h with DirectSound
// as its reader: the play cursor is the ring's play position, and the bytes
// from it up to the write cursor are the ones DirectSound is playing now. The
// writer (SoundOutput::write_block) counts everything from the play cursor to
// its own write position as unplayed and only ever writes into the ring's
// free bytes (ring_free), which lie behind the play cursor: so it never
// overwrites a byte that DirectSound has yet to play. Keeping nearly the
// whole ring written ahead, it stays far beyond the write cursor, so it
// never writes where DirectSound is playing either. Unlike SDL's callback,
// DirectSound plays on round the ring whether or not new bytes have come: a
// writer held up for most of a ring (about 0.37 s) lets it play the previous
// round's bytes again.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <atomic>
#include <new>

#include "platform/sound_device.h"
#include "platform/win32/faults.h"
#include "platform/win32/sound_dsound.h"

namespace platform {
namespace {

// The stream's capabilities: the global and sticky focus keep it audible
// while another window is in front; volume, pan and frequency controls for
// the neutral values set once; mixed in software. (3-D control is left out:
// DirectSound refuses it on a two-channel buffer.)
constexpr DWORD STREAM_FLAGS = DSBCAPS_GLOBALFOCUS | DSBCAPS_STICKYFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                               DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE;

IDirectSound8* device_of(SoundDevice device) { return reinterpret_cast<IDirectSound8*>(device); }
IDirectSoundBuffer* buffer_of(SoundBuffer buffer) { return reinterpret_cast<IDirectSoundBuffer*>(buffer); }

WAVEFORMATEX wave_format(const PcmFormat& format) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = format.channels;
  wave.nSamplesPerSec = format.samples_per_second;
  wave.wBitsPerSample = format.bits_per_sample;
  wave.nBlockAlign = format.block_align;
  wave.nAvgBytesPerSec = format.average_bytes_per_second;
  wave.cbSize = 0;
  return wave;
}

// The buffer description of 20 bytes, the form without the 3-D algorithm.
DSBUFFERDESC1 buffer_description(DWORD flags, DWORD bytes, WAVEFORMATEX* format) {
  DSBUFFERDESC1 description{};
  description.dwSize = sizeof description;
  description.dwFlags = flags;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = format;
  return description;
}

IDirectSoundBuffer* create_buffer(IDirectSound8* device, const DSBUFFERDESC1& description) {
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device->CreateSoundBuffer(reinterpret_cast<const DSBUFFERDESC*>(&description), &buffer, nullptr)))
    return nullptr;
  return buffer;
}

// How long stopping or releasing may take before DirectSound counts as
// stuck: one whose sound server has stopped answering waits inside Stop and
// Release for an answer that never comes.
constexpr DWORD CLOSE_WAIT_MS = 500;

// Set once a stop or release has not come back in time: the device and its
// buffers are then left as they are until the process ends, since every
// further call would wait on the same server.
std::atomic<bool> device_stuck{false};

struct Closing {
  IUnknown* object = nullptr;
  bool stop = false;  // Stop, else Release
};

// 0 when done (a stop that succeeded, or a release).
DWORD perform(IUnknown* object, bool stop) {
  if (!stop) {
    object->Release();
    return 0;
  }
  return SUCCEEDED(static_cast<IDirectSoundBuffer*>(object)->Stop()) ? 0 : 1;
}

DWORD WINAPI run_closing(LPVOID parameter) {
  auto* closing = static_cast<Closing*>(parameter);
  const DWORD result = perform(closing->object, closing->stop);
  delete closing;
  return result;
}

// Stops or releases on a thread of its own and waits for that at most
// CLOSE_WAIT_MS; true when it came back in time and succeeded. When it is
// still waiting, the device counts as stuck and the thread is left to finish
// (or not) on its own. Without memory or a thread the call is made here.
bool close_in_time(IUnknown* object, bool stop) {
  if (device_stuck) return false;
  auto* closing = new (std::nothrow) Closing{object, stop};
  HANDLE thread = closing == nullptr ? nullptr : CreateThread(nullptr, 0, run_closing, closing, 0, nullptr);
  if (thread == nullptr) {
    delete closing;
    return perform(object, stop) == 0;
  }
  DWORD result = 1;
  const bool done = WaitForSingleObject(thread, CLOSE_WAIT_MS) == WAIT_OBJECT_0;
  if (done) GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  if (!done) device_stuck = true;
  return done && result == 0;
}

}  // namespace

bool win32::sound_device_left_open() { return device_stuck; }

SoundDevice sound_create_device() {
  if (win32::fail_step("sound_create_device")) return nullptr;
  IDirectSound8* device = nullptr;
  if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr))) return nullptr;
  return reinterpret_cast<SoundDevice>(device);
}

SoundResult sound_initialise(SoundDevice device) {
  if (device == nullptr || win32::fail_step("sound_initialise")) return SoundResult::failed;
  const HRESULT result = device_of(device)->Initialize(nullptr);
  if (result == DSERR_ALREADYINITIALIZED) return SoundResult::already_initialised;
  return SUCCEEDED(result) ? SoundResult::ok : SoundResult::failed;
}

bool sound_set_cooperative_level(SoundDevice device, WindowHandle window) {
  if (device == nullptr || win32::fail_step("sound_set_cooperative_level")) return false;
  return SUCCEEDED(device_of(device)->SetCooperativeLevel(reinterpret_cast<HWND>(window), DSSCL_EXCLUSIVE));
}

SoundBuffer sound_create_primary_buffer(SoundDevice device) {
  if (device == nullptr || win32::fail_step("sound_create_primary_buffer")) return nullptr;
  return reinterpret_cast<SoundBuffer>(
      create_buffer(device_of(device), buffer_description(DSBCAPS_PRIMARYBUFFER, 0, nullptr)));
}

bool sound_set_format(SoundBuffer buffer, const PcmFormat& format) {
  if (buffer == nullptr) return false;
  const WAVEFORMATEX wave = wave_format(format);
  return SUCCEEDED(buffer_of(buffer)->SetFormat(&wave));
}

bool sound_play(SoundBuffer buffer, bool looping) {
  if (buffer == nullptr) return false;
  // DirectSound plays a primary buffer only looping, and refuses anything else.
  DSBCAPS caps{};
  caps.dwSize = sizeof caps;
  if (SUCCEEDED(buffer_of(buffer)->GetCaps(&caps)) && (caps.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) looping = true;
  return SUCCEEDED(buffer_of(buffer)->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

SoundBuffer sound_create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format) {
  if (device == nullptr || win32::fail_step("sound_create_stream")) return nullptr;
  WAVEFORMATEX wave = wave_format(format);
  return reinterpret_cast<SoundBuffer>(create_buffer(device_of(device), buffer_description(STREAM_FLAGS, bytes, &wave)));
}

bool sound_lock(SoundBuffer stream, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions) {
  if (stream == nullptr || win32::fail_step("sound_lock") || bytes == 0) return false;
  void* first = nullptr;
  void* second = nullptr;
  DWORD first_bytes = 0;
  DWORD second_bytes = 0;
  if (FAILED(buffer_of(stream)->Lock(offset, bytes, &first, &first_bytes, &second, &second_bytes, 0))) return false;
  regions.first = static_cast<std::uint8_t*>(first);
  regions.first_bytes = first_bytes;
  regions.second = static_cast<std::uint8_t*>(second);
  regions.second_bytes = second_bytes;
  return true;
}

bool sound_unlock(SoundBuffer stream, const SoundRegions& regions) {
  if (stream == nullptr) return false;
  return SUCCEEDED(buffer_of(stream)->Unlock(regions.first, regions.first_bytes, regions.second, regions.second_bytes));
}

bool sound_set_volume(SoundBuffer stream, std::int32_t attenuation) {
  return stream != nullptr && SUCCEEDED(buffer_of(stream)->SetVolume(attenuation));
}

bool sound_set_frequency(SoundBuffer stream, std::uint32_t frequency) {
  return stream != nullptr && SUCCEEDED(buffer_of(stream)->SetFrequency(frequency));
}

bool sound_set_pan(SoundBuffer stream, std::int32_t pan) {
  return stream != nullptr && SUCCEEDED(buffer_of(stream)->SetPan(pan));
}

bool sound_get_position(SoundBuffer stream, std::uint32_t& play, std::uint32_t& write) {
  if (stream == nullptr) return false;
  DWORD play_cursor = 0;
  DWORD write_cursor = 0;
  if (FAILED(buffer_of(stream)->GetCurrentPosition(&play_cursor, &write_cursor))) return false;
  play = play_cursor;
  write = write_cursor;
  return true;
}

// Stopping and releasing never hold up the program's end for more than
// CLOSE_WAIT_MS each (close_in_time).
bool sound_stop(SoundBuffer buffer) { return buffer != nullptr && close_in_time(buffer_of(buffer), true); }

void sound_release_buffer(SoundBuffer buffer) {
  if (buffer != nullptr) close_in_time(buffer_of(buffer), false);
}

void sound_release_device(SoundDevice device) {
  if (device != nullptr) close_in_time(device_of(device), false);
}

}  // namespace platform
