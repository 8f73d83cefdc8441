/* The recording engine double of the shell tests: the engine routines the
 * shell calls, each recorded with its arguments, answering as the test
 * sets it up. Built as libquintcore.so beside the test program, so the
 * shell binds it in place of the engine. */
#ifndef QUINTOR_ENGINE_DOUBLE_H
#define QUINTOR_ENGINE_DOUBLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DoubleCall {
  char routine[32];
  char path[512];    /* the system path; changeCalcName: the old one */
  char name[512];    /* setCalc: the element; changeCalcName: the new path */
  uint32_t handle;
  uint8_t params[36];
  uint32_t flags;
  int32_t kind;
  uint32_t mode;
  /* At the call: the document at path could be opened (nobody held it). */
  int32_t pathFree;
  /* At the call: the handle given was a live document (its "Magic" read). */
  int32_t handleLive;
} DoubleCall;

int32_t doubleCallCount(void);
int32_t doubleGetCall(int32_t index, DoubleCall* out);
void doubleReset(void);
void doubleSetAnswers(int32_t setCalcAnswer, int32_t startCalcAnswer, uint32_t errorWord);
void doubleSetInfo(const uint32_t* nineWords);
void doubleSetRunning(int32_t running);
/* What getCalcInfo answers: 1, or 0 as when the engine holds no request. */
void doubleSetInfoAnswer(int32_t answer);

#ifdef __cplusplus
}
#endif

#endif
