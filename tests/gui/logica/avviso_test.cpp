#include <gtest/gtest.h>

#include "gui/logica/avviso.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

using Json = nlohmann::ordered_json;

TEST(FormaAvviso, WhatTheDialogShowsOfEachNotice) {
  traduzioni::imposta_lingua("en");
  struct Caso {
    const char* avviso;
    const char* titolo_finestra;
    const char* link;
    const char* etichetta;
    bool bloccante;
  };
  const Caso casi[] = {
      {R"({"id":3,"titolo":"Maintenance","testo":"Tonight"})", "Maintenance", "", "Open", false},
      {R"({"id":3,"testo":"Body only"})", "Vocara", "", "Open", false},
      {R"({"id":3,"titolo":"","testo":"Empty title"})", "Vocara", "", "Open", false},
      {R"({"id":3,"titolo":"T","link":"https://x.y/z"})", "T", "https://x.y/z", "Open", false},
      {R"({"id":3,"titolo":"T","link":"https://x.y","etichetta_link":"Download"})", "T",
       "https://x.y", "Download", false},
      {R"({"id":3,"titolo":"T","link":"https://x.y","etichetta_link":""})", "T", "https://x.y",
       "Open", false},
      {R"({"id":3,"titolo":"T","bloccante":true})", "T", "", "Open", true},
      {R"({"id":3,"titolo":"T","bloccante":false})", "T", "", "Open", false},
      {R"({"id":3,"titolo":"T","bloccante":1})", "T", "", "Open", true},
      {R"({"id":3,"titolo":"T","bloccante":"true"})", "T", "", "Open", true},
      // Anything less than a plain yes leaves the notice dismissable.
      {R"({"id":3,"titolo":"T","bloccante":"si"})", "T", "", "Open", false},
      {R"({"id":3,"titolo":"T","bloccante":null})", "T", "", "Open", false},
      {R"({"id":3,"titolo":42,"testo":"T"})", "Vocara", "", "Open", false},
  };
  for (const Caso& c : casi) {
    const FormaAvviso f = forma_avviso(Json::parse(c.avviso));
    EXPECT_EQ(f.titolo_finestra, c.titolo_finestra) << c.avviso;
    EXPECT_EQ(f.link, c.link) << c.avviso;
    EXPECT_EQ(f.etichetta_link, c.etichetta) << c.avviso;
    EXPECT_EQ(f.bloccante, c.bloccante) << c.avviso;
  }
}

TEST(FormaAvviso, TheDefaultLabelSpeaksTheInterfaceLanguage) {
  traduzioni::imposta_lingua("it");
  EXPECT_EQ(forma_avviso(Json::parse(R"({"titolo":"T","link":"https://x.y"})")).etichetta_link,
            traduzioni::t("avviso_apri"));
  EXPECT_NE(traduzioni::t("avviso_apri"), "Open");
  traduzioni::imposta_lingua("en");
}

}  // namespace
}  // namespace vocara::gui
