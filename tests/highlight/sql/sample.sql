-- Sample for the SQL highlighter
/* A block comment
   over lines with 'quotes' and -- no line comment */
# a MySQL-style comment
CREATE TABLE "order items" (
  id INTEGER PRIMARY KEY,
  name VARCHAR(80) NOT NULL DEFAULT 'it''s unnamed',
  price DECIMAL(10, 2) CHECK (price >= 0.0),
  created TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);

select o.name, count(*) as n, sum(o.price) / 2 as half, `weird col`, [other col]
from "order items" o
inner join customers c on c.id = o.customer_id
where o.price > 10.5 and o.note <> 'a string
over two lines with */ inside' or o.id in (1, 2, 3e2)
group by o.name
having count(*) >= 2
order by n desc
limit 10;

UPDATE customers SET name = @new_name, seen = :param WHERE id = $1 AND flag != 0;
DECLARE @@total INT;
