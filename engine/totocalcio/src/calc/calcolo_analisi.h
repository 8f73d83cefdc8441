// CCalcoloAnalisi: one test column against the current prognosis of a
// system, its reduced sections and every enabled condition (kind 3). The
// run develops the test column alone with the analysis flag, so nothing
// prunes and each condition keeps its verdict; the host then walks the
// passed or the failed items.
#ifndef TERNACORE_CALC_CALCOLO_ANALISI_H
#define TERNACORE_CALC_CALCOLO_ANALISI_H

#include <memory>

#include "calcolo.h"
#include "riduttore.h"

namespace ternacore {

// The host's buffer of getNextDebugItem: i32 kind (0 a condition, 1 or 2 a
// reduced section, 255 the prognosis), i32 score, then a zero-terminated
// text.
constexpr size_t kDebugItemSize = 268;
constexpr size_t kDebugTextSize = kDebugItemSize - 8;
constexpr int32_t kDebugCondition = 0;
constexpr int32_t kDebugPronostico = 255;

class CCalcoloAnalisi : public CCalcolo {
 public:
  CCalcoloAnalisi(const char* systemPath, uint32_t fileHandle, const uint8_t* params);

  void SetCalcParams(const uint8_t* params) override;
  bool InitGlobals() override;
  const uint8_t* GetMatchMask() const override { return sections_; }
  const char* GetSourceName() const override { return caption_; }
  int32_t GetAnalysisData(int32_t*) override { return 0; }
  int32_t InitDebugLoop(int32_t which) override;
  int32_t GetNextDebugItem(void* item) override;

 protected:
  const uint8_t* NextGroup() override;

 private:
  bool ReadPronostico();
  bool ReadSections();
  uint32_t CoverMask() const;
  int32_t CountPronosticoHits() const;
  int32_t BestPointsInFile();
  void Fill(void* item, int32_t kind, int32_t score, const char* text) const;

  int32_t cursor_ = 0;
  uint32_t coverMask_ = 0;
  int32_t sectionIndex_ = 0;
  bool pronosticoReported_ = false;
  int32_t which_ = 0;
  int32_t kindRow_ = 2;
  bool useArchive_ = false;
  std::unique_ptr<CRiduttore> reducers_[2];
  char caption_[kMaxPath] = {};
  char filePath_[kMaxPath] = {};
  char elementPath_[kMaxPath] = {};
  bool groupGiven_ = false;
  // 16 bytes: the conditions' match mask reads that many.
  uint8_t sections_[16] = {};
  uint8_t pronostico_[39] = {};
};

}  // namespace ternacore

#endif
