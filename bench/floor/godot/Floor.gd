# The same floor as FloorBench.cpp: four walls and 40 pillars, 40 enemies
# walking to the centre and 500 bullets fired from it, stepped at 50 steps a
# second for as long as the machine allows; prints one line like ours.
extends Spatial

const STEPS = 3000
const BULLET = 1
const ENEMY = 2
const WALL = 4

var hits = 0
var bounces = 0
var rng = RandomNumberGenerator.new()
var steps = 0
var start_usec = 0


class FloorEnemy:
	extends RigidBody
	var floor_node
	var hp = 5
	var respawn = null

	func spawn():
		var x = floor_node.rng.randf_range(-11.0, 11.0)
		var z = -19.0 if floor_node.rng.randi_range(0, 1) == 0 else 19.0
		respawn = Vector3(x, 0, z)
		hp = 5

	func hit():
		floor_node.hits += 1
		hp -= 1
		if hp <= 0:
			spawn()

	func _integrate_forces(state):
		if respawn != null:
			state.transform = Transform(Basis(), respawn)
			respawn = null
		var p = state.transform.origin
		var flat = Vector3(p.x, 0, p.z)
		var d = flat.length()
		state.linear_velocity = flat * (-3.0 / d) if d > 1.0 else Vector3()


class FloorBullet:
	extends RigidBody
	var floor_node
	var velocity = Vector3()
	var wall_touches = 0
	var touching = {}
	var refire = false

	func fire():
		var a = floor_node.rng.randf_range(0.0, 2.0 * PI)
		velocity = Vector3(cos(a), 0, sin(a)) * 15.0
		wall_touches = 0
		refire = true

	func _integrate_forces(state):
		# A contact with a body not touched in the step before is an entering one.
		var now = {}
		for i in range(state.get_contact_count()):
			var other = state.get_contact_collider_object(i)
			if other == null or now.has(other):
				continue
			now[other] = true
			if touching.has(other):
				continue
			if other.collision_layer == ENEMY:
				other.hit()
				fire()
			elif other.collision_layer == WALL:
				wall_touches += 1
				if wall_touches == 1:
					velocity = velocity.bounce(state.get_contact_local_normal(i))
					floor_node.bounces += 1
				else:
					fire()
		touching = now
		if refire:
			state.transform = Transform(Basis(), Vector3())
			touching = {}
			refire = false
		state.linear_velocity = velocity


func body(rb, mass, layer, mask):
	rb.mass = mass
	rb.gravity_scale = 0
	rb.axis_lock_linear_y = true
	rb.axis_lock_angular_x = true
	rb.axis_lock_angular_y = true
	rb.axis_lock_angular_z = true
	rb.collision_layer = layer
	rb.collision_mask = mask
	rb.contact_monitor = true
	rb.contacts_reported = 4
	rb.custom_integrator = true
	rb.floor_node = self


func wall(centre, half_extents):
	var sb = StaticBody.new()
	sb.collision_layer = WALL
	sb.collision_mask = 0
	var cs = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = half_extents
	cs.shape = box
	sb.add_child(cs)
	sb.translation = centre
	add_child(sb)


func _ready():
	rng.seed = 1
	wall(Vector3(0, 0, -20.5), Vector3(13, 1, 0.5))
	wall(Vector3(0, 0, 20.5), Vector3(13, 1, 0.5))
	wall(Vector3(-12.5, 0, 0), Vector3(0.5, 1, 21))
	wall(Vector3(12.5, 0, 0), Vector3(0.5, 1, 21))
	for i in range(40):
		wall(Vector3(-9.0 + (i % 5) * 4.5, 0, -17.0 + (i / 5) * 4.8), Vector3(0.5, 1, 0.5))
	for i in range(40):
		var e = FloorEnemy.new()
		body(e, 1.0, ENEMY, WALL | ENEMY | BULLET)
		var cs = CollisionShape.new()
		var cap = CapsuleShape.new()
		# Godot's capsule lies along z and its height leaves out the caps.
		cap.radius = 0.5
		cap.height = 1.0
		cs.shape = cap
		cs.rotation_degrees = Vector3(90, 0, 0)
		e.add_child(cs)
		add_child(e)
		e.spawn()
	for i in range(500):
		var b = FloorBullet.new()
		body(b, 0.1, BULLET, WALL | ENEMY)
		var cs = CollisionShape.new()
		var sphere = SphereShape.new()
		sphere.radius = 0.15
		cs.shape = sphere
		b.add_child(cs)
		add_child(b)
		b.fire()
	start_usec = OS.get_ticks_usec()


func _physics_process(_delta):
	steps += 1
	if steps == STEPS:
		var seconds = (OS.get_ticks_usec() - start_usec) / 1000000.0
		print("godot3 floor: %d steps in %.3f s = %.0f steps/s (hits %d, bounces %d)"
			% [STEPS, seconds, STEPS / seconds, hits, bounces])
		get_tree().quit()
