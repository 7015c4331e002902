// Holds what one script keeps in memory under one limit. A text is held to
// kMaxScriptText characters by itself (runguard.h); together, the texts and
// arrays in a script's variables and the lists, streams and other objects
// it made and did not free are held to ScriptMemoryLimit bytes: passing it
// ends the script with EOutOfMemory ("Out of memory: the script holds more
// than ..."), before the value that would pass it is made where that can
// be known.
//
// How: the ways a script can make memory grow (texts made, values a call
// gives back, arrays made, strings added to a list, bytes written to a
// stream, objects made) charge the bytes they are about to keep. Charges
// only add up; once they could have taken the script past the limit, what
// the script really holds is measured (its variables, the locals its
// recursive calls saved, the objects it made), and the charges start again
// from there. So a script that keeps making and dropping values is measured
// seldom, and one that keeps what it makes ends close above the limit, at
// most a sixty-fourth of it.
//
// What a script puts into stores it did not make counts too: a string list
// (a memo's lines, any list of a report object) or a list of variables
// (the report's, the shared ones) grown while the script's code runs asks
// the script's store meter first (platform/rtl/storemeter.h), which charges
// the growth and notes the store; a measure counts what the noted stores
// hold then.
//
// The objects a script made and left are freed when its variables go (the
// script is cleared for the next run or freed) and when a run ends for
// want of memory (ReleaseScriptMemory).
#pragma once

#include <QtGlobal>

#include "platform/rtl/storemeter.h"
#include "platform/rtl/variant.h"

namespace sc {

class TscScript;

// 1 GiB.
constexpr qint64 kDefaultScriptMemoryLimit = qint64(1) << 30;
// What an object a script made counts for besides its content.
constexpr qint64 kScriptObjectBytes = 64;

// Sets the limit for every script (tests set a small one) and answers the
// one it replaces. The calling thread measures at its next charge.
qint64 SetScriptMemoryLimit(qint64 bytes);
qint64 ScriptMemoryLimit();

namespace scriptmemory {
// Bytes charged on this thread since the last measure, and how many may be
// charged before the next.
extern thread_local constinit qint64 tCharged;
extern thread_local constinit qint64 tChargeRoom;
void MeasureSlow(qint64 pending);
}  // namespace scriptmemory

// Charges `bytes` the running script is about to keep; raises EOutOfMemory
// when the script would hold more than the limit. Does nothing outside a
// script. Cheap: a thread-local sum and a comparison.
inline void ChargeScriptMemory(qint64 bytes) {
  scriptmemory::tCharged += bytes;
  if (scriptmemory::tCharged >= scriptmemory::tChargeRoom) [[unlikely]]
    scriptmemory::MeasureSlow(bytes);
}

// Notes the stores a main script's code grew and charges their growth.
class TscStoreMeter final : public rtl::TStoreMeter {
 protected:
  void Charge(qint64 bytes) override { ChargeScriptMemory(bytes); }
};

// Charges a text or an array a call or a property gave the script: what
// it may keep. A text, a number, a truth value or an object is answered
// here, anything else out of line.
void ChargeScriptValueHeld(const rtl::Variant& value);
inline void ChargeScriptValue(const rtl::Variant& value) {
  if (const rtl::String* text = value.Text()) {
    if (!text->isEmpty()) ChargeScriptMemory(qint64(text->size()) * qint64(sizeof(QChar)));
    return;
  }
  const rtl::TVarType type = value.VType();
  if (type == rtl::varInteger || type == rtl::varDouble || type == rtl::varBoolean ||
      type == rtl::varObject)
    return;
  ChargeScriptValueHeld(value);
}
// Charges an array of `elements` elements about to be made.
inline void ChargeScriptArray(qint64 elements) {
  ChargeScriptMemory(elements * qint64(sizeof(rtl::Variant)));
}

// The bytes `script` holds now: its variables' texts and arrays (and those
// of its procedures' locals), the objects it made that are still there and
// what the stores it grew hold.
qint64 ScriptHeldBytes(const TscScript* script);

// True when `script` ran out of the memory it may hold since the last
// ReleaseScriptMemory.
bool ScriptOutOfMemory(const TscScript* script);
// Drops what a script that ran out of memory holds: empties its variables,
// frees the objects it made and left (scriptobjects.h) and no more counts
// the stores it grew. For a run that ended: nothing of the script may be
// running.
void ReleaseScriptMemory(TscScript* script);

}  // namespace sc
