import PlaceholderPage from "./PlaceholderPage.jsx";

export default function HistoryPage() {
  return (
    <PlaceholderPage className="history-page" heading="Protokoll" text="Hier entsteht der Verlauf deiner Aktivitäten." />
  );
}
