import PlaceholderPage from "./PlaceholderPage.jsx";

export default function ProjectsPage() {
  return <PlaceholderPage className="projects-page" heading="Projekte" text="Hier entsteht die Projektverwaltung." />;
}
