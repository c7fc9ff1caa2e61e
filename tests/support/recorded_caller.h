// The service's questions and outcomes through a message recorder: a question is recorded as a
// Yes/No box and answered from the recorder's queue; an outcome's message is recorded as shown.
#pragma once

#include "core/service/blocking_service.h"
#include "message_recorder.h"

class RecordedCaller : public CommandCaller {
 public:
  explicit RecordedCaller(MessageRecorder& recorder) : recorder_(recorder) {}
  bool Confirm(const Confirmation& question) override {
    return recorder_.Show(question.text, platform::MessageIcon::Question,
                          platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
  }

 private:
  MessageRecorder& recorder_;
};

// Records the outcome's message, if it has one, and returns its result (1/0).
inline int Told(MessageRecorder& recorder, const CommandOutcome& outcome) {
  if (!outcome.message.text.empty()) {
    recorder.Show(outcome.message);
  }
  return outcome.result;
}
