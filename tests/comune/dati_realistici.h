#pragma once
// Data shaped like a real user's, for the screenshots and the benchmarks: dictations in several
// languages (short notes, long e-mails, lists on several lines, Hindi), and a personal dictionary
// of names, products, acronyms and technical terms.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vocara::test {

// `quante` history entries as storia.json holds them, oldest first, one minute apart.
inline nlohmann::ordered_json storia_realistica(std::size_t quante) {
  static const std::vector<std::string> testi = {
      "Ciao Marco, ti confermo la riunione di giovedì alle 15 in sala Aurora. Porta i dati "
      "aggiornati del trimestre.",
      "Dear Ms Whitfield,\n\nThank you for the detailed proposal. We reviewed the budget with the "
      "finance team and we would like to move forward with phase one, provided the delivery of "
      "the onboarding module can be brought forward to the end of March. Could you send an "
      "updated timeline by Friday? Our procurement office will then issue the purchase order.\n\n"
      "Kind regards,\nGiulia Ferraro",
      "कल सुबह दस बजे टीम मीटिंग है। कृपया अपनी रिपोर्ट आज शाम तक भेज दें ताकि हम उसे पहले से पढ़ सकें।",
      "Lista della spesa:\n- latte\n- pane integrale\n- pomodori San Marzano\n- parmigiano\n- "
      "caffè",
      "Refactor the PortAudio callback so it never allocates: preallocate the ring buffer in "
      "avvia() and hand the blocks to the writer thread through a lock-free queue.",
      "Hi team, quick update: the release candidate passed QA on Windows 11 and Debian 12. Two "
      "issues left, both cosmetic. Shipping Monday unless someone objects today.",
      "प्रिय अनीता जी,\nआपके सुझावों के लिए धन्यवाद। हमने नए डिज़ाइन में आपकी सभी टिप्पणियाँ शामिल कर दी हैं। "
      "अगले सप्ताह हम ग्राहकों के साथ इसका परीक्षण शुरू करेंगे और परिणाम आपके साथ साझा करेंगे। "
      "अगर आपको कोई और बदलाव चाहिए तो बताइए, हम खुशी से करेंगे।",
      "Nota per me: chiamare il commercialista per la dichiarazione, chiedere dello studio di "
      "settore e delle spese mediche del 2024.",
      "Meeting notes, product sync:\n1. Onboarding drop-off fell from 38% to 21% after the new "
      "tutorial.\n2. Hindi interface: three reports of clipped text on small screens.\n3. "
      "Next sprint: offline retry, dictionary sync indicator, keyboard shortcuts in Settings.",
      "Buongiorno dottoressa Bianchi, le scrivo per spostare l'appuntamento di lunedì. Sarebbe "
      "disponibile mercoledì mattina o giovedì dopo le 14? Grazie e buona giornata.",
      "The quarterly report shows revenue up 14% year over year, driven mostly by the enterprise "
      "tier, while churn in the self-serve plans stayed flat at 3.2%. Marketing spend was 9% under "
      "budget because two campaigns moved to the next quarter. We recommend keeping the hiring "
      "plan unchanged and revisiting the pricing of the team plan in June, once the usage data "
      "from the new seats is available.",
      "मुझे इस हफ़्ते की बिक्री का सारांश चाहिए।",
      "Ok, ci vediamo alle otto davanti al cinema!",
      "TODO: bump the minimum Qt to 6.4, drop the old Xlib fallback, document VOCARA_URL_GROQ.",
      "Hola Lucía, te paso el enlace del documento compartido. Revisa sobre todo la sección de "
      "costes, que cambió bastante desde la última versión.",
  };
  nlohmann::ordered_json voci = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < quante; ++i) {
    const int minuti = static_cast<int>(i) * 7;
    char ora[8], data[32];
    std::snprintf(ora, sizeof ora, "%02d:%02d", 8 + (minuti / 60) % 12, minuti % 60);
    std::snprintf(data, sizeof data, "%02d/03/2025 \xC2\xB7 %s", 1 + static_cast<int>(i / 12) % 28,
                  ora);
    const std::string& testo = testi[i % testi.size()];
    voci.push_back({{"ora", ora},
                    {"data", data},
                    {"testo", testo},
                    {"grezzo", testo},
                    {"lingua", ""},
                    {"elaborazione", "pulizia"},
                    {"stile", ""},
                    {"scrivi_in", ""},
                    {"stt", "groq"},
                    {"llm", "groq"},
                    {"durata_s", std::to_string(4 + i % 40)},
                    {"istruzione", ""},
                    {"sorgente", ""}});
  }
  return voci;
}

// `quante` long dictations (about 1,500 characters each, several paragraphs), oldest first.
inline nlohmann::ordered_json storia_lunga(std::size_t quante) {
  nlohmann::ordered_json voci = storia_realistica(quante);
  const nlohmann::ordered_json brevi = storia_realistica(15);
  std::string lungo;
  while (lungo.size() < 1500) {
    for (const auto& v : brevi) {
      lungo += v["testo"].get<std::string>() + "\n\n";
      if (lungo.size() >= 1500) break;
    }
  }
  for (auto& v : voci) v["testo"] = lungo;
  return voci;
}

// `quante` distinct dictionary words.
inline std::vector<std::string> parole_realistiche(std::size_t quante) {
  static const std::vector<std::string> base = {
      "Vocara",
      "PortAudio",
      "Kubernetes",
      "PostgreSQL",
      "TypeScript",
      "GraphQL",
      "OAuth",
      "WebRTC",
      "Xvfb",
      "Wayland",
      "PipeWire",
      "systemd",
      "Giulia Ferraro",
      "Marco Bellini",
      "Anita Sharma",
      "Lucía Ortega",
      "Dr. Bianchi",
      "Whitfield",
      "Müller",
      "Zürich",
      "Sant'Agata",
      "San Marzano",
      "Aurora",
      "Fatturazione Elettronica",
      "SPID",
      "PEC",
      "INPS",
      "IVA",
      "OKR",
      "KPI",
      "SaaS",
      "B2B",
      "API",
      "SDK",
      "CI/CD",
      "QA",
      "UX",
      "Figma",
      "Jira",
      "Confluence",
      "Notion",
      "Slack",
      "GitLab",
      "Grafana",
      "Prometheus",
      "Terraform",
      "Ansible",
      "nginx",
      "Redis",
      "RabbitMQ",
      "Kafka",
      "Elasticsearch",
      "Llama",
      "Whisper",
      "Groq",
      "Anthropic",
      "DeepSeek",
      "Qwen",
      "Deepgram",
      "बेंगलुरु",
      "नमस्ते",
      "दिल्ली",
      "हिन्दी",
      "Hinglish",
      "onboarding",
      "churn",
      "roadmap",
      "sprint",
      "backlog",
      "retrospective",
  };
  std::vector<std::string> parole;
  for (std::size_t i = 0; parole.size() < quante; ++i) {
    const std::string& p = base[i % base.size()];
    parole.push_back(i < base.size() ? p : p + " " + std::to_string(i / base.size() + 1));
  }
  return parole;
}

}  // namespace vocara::test
