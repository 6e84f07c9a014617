import PlaceholderPage from "./PlaceholderPage.jsx";

export default function PrintsPage() {
  return (
    <PlaceholderPage
      className="prints-page"
      heading="Druckaufträge"
      text="Hier entsteht die Liste deiner aktuellen und geplanten Drucke."
    />
  );
}
