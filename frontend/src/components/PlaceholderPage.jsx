export default function PlaceholderPage({ className, heading, text }) {
  return (
    <div className={className}>
      <h2>{heading}</h2>
      <p>{text}</p>
    </div>
  );
}
