// Placeholder until the material page lands.
export default function MaterialPage() {
  return <div className="material-page" />;
}
